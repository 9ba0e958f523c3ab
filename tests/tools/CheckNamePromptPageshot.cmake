# Script mode: writes the name-prompt title with WRITER, draws its first page with PAGESHOT into
# OUT and checks that pageshot answered the name dialog with OK, said so, and drew the test's
# page (its colour, RGB 336699, read with PROBE). Where the dialog offers no name, pageshot
# gives a stand-in at its second OK, and says that too.
execute_process(COMMAND ${WRITER} ${OUT}.qzt RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "writing the title failed")
endif()
file(REMOVE ${OUT})
execute_process(COMMAND ${PAGESHOT} ${OUT}.qzt ${OUT} RESULT_VARIABLE code ERROR_VARIABLE messages)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pageshot exited with ${code}; stderr: ${messages}")
endif()
string(REGEX MATCHALL "pageshot: answered the dialog \"Name\" with OK[^\n]*" answers "${messages}")
if(NOT answers)
  message(FATAL_ERROR "pageshot did not answer the name dialog with OK; stderr: ${messages}")
endif()
execute_process(COMMAND ${PROBE} ${OUT} 10 10 OUTPUT_VARIABLE colour RESULT_VARIABLE probed)
string(STRIP "${colour}" colour)
if(NOT probed EQUAL 0 OR NOT colour STREQUAL "336699")
  message(FATAL_ERROR "the page is not drawn: ${colour} (${probed})")
endif()
