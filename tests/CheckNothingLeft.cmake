# Script mode: runs the test program PROGRAM on the tests FILTER (gtest's filter) with TMPDIR
# the empty folder WORK, and fails when they do not all pass, when none ran, or when anything
# is left in WORK afterwards.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{TMPDIR} ${WORK})
execute_process(COMMAND ${PROGRAM} --gtest_filter=${FILTER} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "\\[  PASSED  \\] [1-9]")
  message(FATAL_ERROR "${PROGRAM} --gtest_filter=${FILTER} answers ${result}:\n${output}")
endif()
file(GLOB left LIST_DIRECTORIES true ${WORK}/* ${WORK}/.*)
if(left)
  list(JOIN left "\n" text)
  message(FATAL_ERROR "left in the temporary folder:\n${text}")
endif()
file(REMOVE_RECURSE ${WORK})
