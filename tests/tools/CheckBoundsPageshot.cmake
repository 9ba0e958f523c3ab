# Script mode: for each of VALUES, WRITER writes its title with FIELD set to the value into
# OUT/<value>, and pageshot (run through RUNNER within SECONDS and MEGABYTES) draws its page,
# the second one when PAGE is given; with ONLY the title holds only the object of that id. With PIXEL ("X,Y,RRGGBB"), PROBE must find that colour
# there in the picture. With DUMP, titledump prints the title within the bounds instead.
# Every value is tried; the failures are listed at the end.
set(failed "")
foreach(value IN LISTS VALUES)
  set(folder ${OUT}/${value})
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${WRITER} ${folder} ${FIELD} ${value} ${ONLY} RESULT_VARIABLE code OUTPUT_VARIABLE title
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${WRITER} ${folder} ${FIELD} ${value} failed: ${code}")
  endif()
  set(page_option "")
  if(PAGE)
    set(page_option --page ${PAGE})
  endif()
  if(DUMP)
    execute_process(COMMAND ${RUNNER} ${SECONDS} ${MEGABYTES} ${DUMP} ${title} RESULT_VARIABLE code
                    OUTPUT_FILE ${folder}/dump.json ERROR_VARIABLE messages)
    # run_bounded's own lines come after the dump.
    execute_process(COMMAND tail -n 2 ${folder}/dump.json OUTPUT_VARIABLE used)
  else()
    execute_process(COMMAND ${RUNNER} ${SECONDS} ${MEGABYTES} ${PAGESHOT} ${title} ${folder}/page.png ${page_option}
                    RESULT_VARIABLE code OUTPUT_VARIABLE used ERROR_VARIABLE messages)
  endif()
  message(STATUS "${FIELD} = ${value}: ${used}")
  if(NOT code EQUAL 0)
    message(STATUS "stderr: ${messages}")
    list(APPEND failed ${value})
    continue()
  endif()
  if(PIXEL)
    string(REPLACE "," ";" pixel "${PIXEL}")
    list(GET pixel 0 x)
    list(GET pixel 1 y)
    list(GET pixel 2 colour)
    execute_process(COMMAND ${PROBE} ${folder}/page.png ${x} ${y} OUTPUT_VARIABLE seen OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT seen STREQUAL colour)
      message(STATUS "${FIELD} = ${value}: ${seen} at ${x}, ${y} where ${colour} belongs")
      list(APPEND failed ${value})
      continue()
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${FIELD}: pageshot failed or went past its bounds for ${failed}")
endif()
