# Script mode: installs the build folder BUILD into a fresh PREFIX, runs the installed player's
# --version (expecting VERSION), then builds the C program PROGRAM against the installed header
# and library with C_COMPILER (plus the build's sanitizer flags, C_FLAGS) and runs it.
# BINDIR, LIBDIR and INCLUDEDIR are the install folders relative to the prefix.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(installed ${BINDIR}/marivel-player ${INCLUDEDIR}/imagelib.h ${LIBDIR}/libimagelib.so)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/${BINDIR}/marivel-player --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output STREQUAL "marivel-player ${VERSION}\n")
  message(FATAL_ERROR "the installed player answers ${result}: ${output}${errors}")
endif()

separate_arguments(flags UNIX_COMMAND "${C_FLAGS}")
set(program ${PREFIX}/imagelib-from-c)
execute_process(COMMAND ${C_COMPILER} -std=c11 -Wall -Wextra -pedantic -Werror ${flags}
                        -I${PREFIX}/${INCLUDEDIR} ${PROGRAM} -o ${program}
                        -L${PREFIX}/${LIBDIR} -Wl,-rpath,${PREFIX}/${LIBDIR} -limagelib
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C program does not build against the installed library:\n${output}${errors}")
endif()
execute_process(COMMAND ${program} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C program fails against the installed library (${result}):\n${output}${errors}")
endif()
