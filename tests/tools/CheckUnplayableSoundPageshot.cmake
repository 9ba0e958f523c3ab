# Script mode: writes the title of a sound that cannot be opened (KIND) with WRITER into the
# folder OUT, draws it with PAGESHOT and checks that the picture shows RGB DAA520 (read with
# PROBE): the sound ended, and its done-playing action went on.
# Without TIMER the clock is not moved on, and the colour is the second page's. With TIMER the
# title's variant of that name is drawn after AFTER ms: the colour is the block that the page's
# timer shows once the sound has ended, so the sound ended before the timer's last run.
if(TIMER)
  set(variant ${KIND}-timer)
  set(writer_options --timer)
  set(after ${AFTER})
else()
  set(variant ${KIND})
  set(writer_options)
  set(after 0)
endif()
execute_process(COMMAND ${WRITER} ${OUT} ${KIND} ${writer_options} RESULT_VARIABLE written OUTPUT_VARIABLE title)
string(STRIP "${title}" title)
if(NOT written EQUAL 0 OR NOT EXISTS "${title}")
  message(FATAL_ERROR "writing the title failed")
endif()
file(REMOVE ${OUT}/${variant}.png)
execute_process(COMMAND ${PAGESHOT} ${title} ${OUT}/${variant}.png --after ${after} RESULT_VARIABLE code
                ERROR_VARIABLE messages)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pageshot exited with ${code}; stderr: ${messages}")
endif()
execute_process(COMMAND ${PROBE} ${OUT}/${variant}.png 400 300 OUTPUT_VARIABLE colour RESULT_VARIABLE probed)
string(STRIP "${colour}" colour)
if(NOT probed EQUAL 0 OR NOT colour STREQUAL "DAA520")
  message(FATAL_ERROR "pageshot drew ${colour} (${probed}) after ${after} ms, not DAA520: the sound did not end in time")
endif()
