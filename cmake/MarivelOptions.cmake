# Compiler warnings and sanitizers shared by every target of the project.
add_library(marivel_options INTERFACE)
target_compile_options(marivel_options INTERFACE -Wall -Wextra)
# GCC 12's -Wrestrict misfires on std::string's operator+ of a literal and a temporary string
# ("accessing 9223372036854775810 or more bytes ... may overlap"), a fault of the compiler that
# GCC 13 mends.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(marivel_options INTERFACE -Wno-restrict)
endif()

set(MARIVEL_SANITIZER_FLAGS "")
if(MARIVEL_SANITIZE OR MARIVEL_FUZZ)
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
  # Fuzz builds instrument every library for coverage (the fuzz targets steer by it) and run
  # under both sanitizers. With the tests in the same build, the test programs link the same
  # instrumented libraries: that makes the tests that compute most a sixth to a third slower,
  # which costs less than building the libraries a second time.
  list(APPEND MARIVEL_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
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

# What the sanitizer and fuzz builds cost to build (scripts/test, which CI runs within a time
# limit; bench/ci_phases.py shows where the time goes):
# - line tables are all the sanitizers' stack traces need (file and line of every frame), and
#   full debug information makes every object slower to write and every link slower;
# - test code (not the code under test, which keeps -O2) compiles at -O0 in the sanitizer build:
#   its large test bodies take half as long as at -O1 (and a third as long as at -O2), the tests
#   run about as fast, since their time goes to the code under test, and every check still runs
#   under both sanitizers; with the fuzz targets in the same build, test code is not
#   instrumented for coverage, which only the fuzz targets read; directories of test code apply
#   MARIVEL_TEST_CODE_OPTIONS;
# - every program and library links with mold where it is installed (scripts/setup installs it);
#   MARIVEL_LINKER=default keeps the compiler's own linker.
if(MARIVEL_SANITIZE OR MARIVEL_FUZZ)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
set(MARIVEL_TEST_CODE_OPTIONS "")
if(MARIVEL_SANITIZE OR MARIVEL_FUZZ)
  set(MARIVEL_TEST_CODE_OPTIONS $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
endif()
if(MARIVEL_FUZZ)
  list(APPEND MARIVEL_TEST_CODE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()
set(MARIVEL_LINKER mold CACHE STRING "Linker of every program and library (-fuse-ld=<name>), or default")
if(NOT MARIVEL_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=${MARIVEL_LINKER} MARIVEL_HAVE_LINKER_${MARIVEL_LINKER})
  if(MARIVEL_HAVE_LINKER_${MARIVEL_LINKER})
    add_link_options(-fuse-ld=${MARIVEL_LINKER})
  endif()
endif()

# marivel_slow_tests_first(): the tests of the current folder that run whole programs (under
# Xvfb, the live pages, every page drawn, the install) start first, the longest allowed first,
# so that ctest -j keeps every core busy with the short unit tests around them instead of
# running one of them alone at the end. ctest orders by the times it measured from the second
# run on. A test that takes several cores (PROCESSORS) starts before all of them, while every
# core is free, rather than waiting for a moment when enough of them are.
function(marivel_slow_tests_first)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests INCLUDE REGEX "_xvfb$|^live_page_matches_pageshot_|^pageshot_every_page_|^install$")
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set(timeout 100)
    endif()
    get_test_property(${test} PROCESSORS processors)
    if(processors GREATER 1)
      math(EXPR timeout "${timeout} * ${processors} + 100000")
    endif()
    set_tests_properties(${test} PROPERTIES COST ${timeout})
  endforeach()
endfunction()
