# Compiler warnings and sanitizers shared by every target of the project.
add_library(marivel_options INTERFACE)
target_compile_options(marivel_options INTERFACE -Wall -Wextra)

set(MARIVEL_SANITIZER_FLAGS "")
if(MARIVEL_SANITIZE)
  list(APPEND MARIVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer)
endif()
if(MARIVEL_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }]] MARIVEL_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT MARIVEL_HAVE_LIBFUZZER)
    unset(MARIVEL_HAVE_LIBFUZZER CACHE)
    message(FATAL_ERROR "MARIVEL_FUZZ needs clang with libFuzzer, which ${CMAKE_CXX_COMPILER_ID} "
                        "${CMAKE_CXX_COMPILER_VERSION} does not offer. Configure a new build folder with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ (scripts/setup installs them).")
  endif()
  # Fuzz builds instrument every library for coverage and run under both sanitizers.
  list(APPEND MARIVEL_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
endif()
if(MARIVEL_SANITIZER_FLAGS)
  add_compile_options(${MARIVEL_SANITIZER_FLAGS})
  add_link_options(${MARIVEL_SANITIZER_FLAGS})
endif()

# marivel_library(<name> [PUBLIC <deps>...] [PRIVATE <deps>...] [EXCLUDE <regex>]): a static
# library of every .cpp under the current folder (recursively) whose path does not match the
# regular expression, with the project root as include
# root so headers are included as "model/UString.h". A folder without sources yet
# gives an interface library, so its dependents link the same way.
function(marivel_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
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
