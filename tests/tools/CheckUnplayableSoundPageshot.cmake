# Script mode: writes the title of a sound that cannot be opened (KIND) with WRITER into the
# folder OUT, draws it with PAGESHOT without moving the clock on, and checks that the picture
# shows the second page (RGB DAA520, read with PROBE): the sound ended at once, and its
# done-playing action went on.
execute_process(COMMAND ${WRITER} ${OUT} ${KIND} RESULT_VARIABLE written OUTPUT_VARIABLE title)
string(STRIP "${title}" title)
if(NOT written EQUAL 0 OR NOT EXISTS "${title}")
  message(FATAL_ERROR "writing the title failed")
endif()
file(REMOVE ${OUT}/${KIND}.png)
execute_process(COMMAND ${PAGESHOT} ${title} ${OUT}/${KIND}.png --after 0 RESULT_VARIABLE code ERROR_VARIABLE messages)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pageshot exited with ${code}; stderr: ${messages}")
endif()
execute_process(COMMAND ${PROBE} ${OUT}/${KIND}.png 400 300 OUTPUT_VARIABLE colour RESULT_VARIABLE probed)
string(STRIP "${colour}" colour)
if(NOT probed EQUAL 0 OR NOT colour STREQUAL "DAA520")
  message(FATAL_ERROR "pageshot drew ${colour} (${probed}), not the second page (DAA520): the sound did not end")
endif()
