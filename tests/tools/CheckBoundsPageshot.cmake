# Script mode: for each of VALUES, WRITER writes its title with FIELD set to the value into
# OUT/<value>, and pageshot (run through RUNNER within SECONDS and MEGABYTES) draws its page,
# the second one when PAGE is given. Every value is tried; the failures are listed at the end.
set(failed "")
foreach(value IN LISTS VALUES)
  set(folder ${OUT}/${value})
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${WRITER} ${folder} ${FIELD} ${value} RESULT_VARIABLE code OUTPUT_VARIABLE title
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${WRITER} ${folder} ${FIELD} ${value} failed: ${code}")
  endif()
  set(page_option "")
  if(PAGE)
    set(page_option --page ${PAGE})
  endif()
  execute_process(COMMAND ${RUNNER} ${SECONDS} ${MEGABYTES} ${PAGESHOT} ${title} ${folder}/page.png ${page_option}
                  RESULT_VARIABLE code OUTPUT_VARIABLE used ERROR_VARIABLE messages)
  message(STATUS "${FIELD} = ${value}: ${used}")
  if(NOT code EQUAL 0)
    message(STATUS "stderr: ${messages}")
    list(APPEND failed ${value})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${FIELD}: pageshot failed or went past its bounds for ${failed}")
endif()
