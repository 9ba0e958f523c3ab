# Compiler warnings and sanitizers shared by every target of the project.
add_library(marivel_options INTERFACE)
target_compile_options(marivel_options INTERFACE -Wall -Wextra)

set(MARIVEL_SANITIZER_FLAGS "")
if(MARIVEL_SANITIZE)
  list(APPEND MARIVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer)
endif()
if(MARIVEL_FUZZ)
  # Fuzz builds instrument every library for coverage and run under both sanitizers.
  list(APPEND MARIVEL_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
endif()
if(MARIVEL_SANITIZER_FLAGS)
  add_compile_options(${MARIVEL_SANITIZER_FLAGS})
  add_link_options(${MARIVEL_SANITIZER_FLAGS})
endif()

# marivel_library(<name> [PUBLIC <deps>...] [PRIVATE <deps>...]): a static library of
# every .cpp under the current folder (recursively), with the project root as include
# root so headers are included as "model/UString.h". A folder without sources yet
# gives an interface library, so its dependents link the same way.
function(marivel_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE marivel_options ${ARG_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()
