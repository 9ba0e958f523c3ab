# Script mode: installs the build folder BUILD into a fresh PREFIX (leaving BUILD's
# install_manifest.txt as it was), checks that the installed
# player's run path leads to its plug-ins, runs every installed program from there (the
# player's --version expecting VERSION; the offline-submission helper without arguments, which
# answers with its usage) and the player copied alone into an empty folder, then builds the C
# program PROGRAM against the installed header and library with C_COMPILER (plus the build's
# sanitizer flags, C_FLAGS) and runs it. BINDIR, LIBDIR and INCLUDEDIR are the install folders relative to the prefix.
file(REMOVE_RECURSE ${PREFIX})
# Every install writes the list of what it installed to the build folder's
# install_manifest.txt, where the README's uninstall reads what the user's own install put
# where: the user's list is kept aside and put back as it was, in place of this install's.
set(manifest ${BUILD}/install_manifest.txt)
set(users_manifest ${PREFIX}-users-manifest.txt)
file(REMOVE ${users_manifest})
if(EXISTS ${manifest})
  file(COPY_FILE ${manifest} ${users_manifest})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
file(REMOVE ${manifest})
if(EXISTS ${users_manifest})
  file(RENAME ${users_manifest} ${manifest})
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(plugins libmarivel-media.so)
foreach(installed ${BINDIR}/marivel-player ${BINDIR}/ptxModule.exe ${INCLUDEDIR}/imagelib.h ${LIBDIR}/libimagelib.so)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The plug-ins the player opens on first use lie where its run path leads.
file(READ_ELF ${PREFIX}/${BINDIR}/marivel-player RUNPATH runpath RPATH rpath)
string(REPLACE "$ORIGIN" "${PREFIX}/${BINDIR}" folders "${runpath}:${rpath}")
string(REPLACE ":" ";" folders "${folders}")
foreach(plugin ${plugins})
  set(found FALSE)
  foreach(folder ${folders})
    if(folder AND EXISTS ${folder}/${plugin})
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the installed player's run path (${runpath}${rpath}) does not lead to ${plugin}")
  endif()
endforeach()

# Each installed program with the arguments it is run with here, the exit code and the start
# of the output it answers with. A program installed without a line here fails the test.
set(marivel-player_run --version)
set(marivel-player_code 0)
set(marivel-player_answer "marivel-player ${VERSION}\n")
set(ptxModule.exe_run)
set(ptxModule.exe_code 2)
set(ptxModule.exe_answer "Usage: ptxModule.exe ")
file(GLOB programs LIST_DIRECTORIES false ${PREFIX}/${BINDIR}/*)
foreach(path ${programs})
  get_filename_component(name ${path} NAME)
  if(NOT DEFINED ${name}_code)
    message(FATAL_ERROR "installed, but not run by this test: ${BINDIR}/${name}")
  endif()
  # Nothing of the build tree may help: the installed program finds its libraries on its own.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${path} ${${name}_run}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(FIND "${output}${errors}" "${${name}_answer}" at)
  if(NOT result EQUAL ${${name}_code} OR NOT at EQUAL 0)
    message(FATAL_ERROR "the installed ${name} answers ${result}, expected ${${name}_code}:\n${output}${errors}")
  endif()
endforeach()

# The player copied alone into an empty folder starts there, as a title published as one
# program does: it carries its own libraries and needs only the system's.
set(lone ${PREFIX}-lone)
file(REMOVE_RECURSE ${lone})
file(COPY ${PREFIX}/${BINDIR}/marivel-player DESTINATION ${lone})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${lone}/marivel-player --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output STREQUAL "marivel-player ${VERSION}\n")
  message(FATAL_ERROR "the player copied alone answers ${result}:\n${output}${errors}")
endif()
file(REMOVE_RECURSE ${lone})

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
