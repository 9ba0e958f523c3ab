# Script mode (CTEST=<ctest>, BUILD=<build dir>): fails when a test of the build has a name
# that is not one word of letters, digits and "_./-", such as a parameterized test named with
# its parameter's printed value ("# GetParam() = 328-byte object <60-F4 ...>", different at
# every build).
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD} RESULT_VARIABLE result OUTPUT_VARIABLE listing
                ERROR_VARIABLE listing)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N answers ${result}:\n${listing}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
if(NOT lines)
  message(FATAL_ERROR "ctest -N lists no tests:\n${listing}")
endif()
set(failures "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  if(NOT name MATCHES "^[A-Za-z0-9_./-]+$")
    list(APPEND failures "${name}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "test names that are not one word:\n${text}")
endif()
