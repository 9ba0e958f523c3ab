# Packages the demo title into a copy of titledump and checks that --package prints the same
# JSON as reading the title file.
execute_process(COMMAND ${PACKAGER} ${DUMP} ${TITLE} ${OUT} RESULT_VARIABLE packaged)
if(NOT packaged EQUAL 0)
  message(FATAL_ERROR "packaging failed")
endif()
execute_process(COMMAND ${DUMP} --package ${OUT} OUTPUT_VARIABLE from_package RESULT_VARIABLE dumped)
execute_process(COMMAND ${DUMP} ${TITLE} OUTPUT_VARIABLE from_file)
file(REMOVE ${OUT})
if(NOT dumped EQUAL 0 OR NOT from_package STREQUAL from_file)
  message(FATAL_ERROR "the packaged title reads differently:\n${from_package}")
endif()
