# Script mode: checks that the desktop opens a title file with the player that the install test
# installed into PREFIX, as a user's desktop would find it there: the desktop entry passes
# desktop-file-validate, and xdg-mime, with the XDG data folders pointed at the prefix alone,
# takes TITLE (copied in as "demo.qzt") for the player's type, whose default program is the
# player's entry. Asked as on an unnamed desktop (xdg-mime's own lookup) and as on GNOME
# (through gio). Started without a desktop, the installed player gives advice that holds where
# it is installed. HOME is a fresh folder for the user's own files; BINDIR and DATADIR are the
# install folders relative to the prefix.
set(share ${PREFIX}/${DATADIR})
set(entry ${share}/applications/marivel-player.desktop)
foreach(installed ${entry} ${share}/mime/packages/marivel-player.xml ${share}/icons/hicolor/32x32/apps/marivel-player.png)
  if(NOT EXISTS ${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output)
  message(FATAL_ERROR "desktop-file-validate finds fault with the entry (${result}):\n${output}")
endif()
file(STRINGS ${entry} exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=marivel-player %f")
  message(FATAL_ERROR "the entry starts the player with ${exec}")
endif()

# Nothing of the user's own settings may answer for the prefix.
file(REMOVE_RECURSE ${HOME})
set(home ${HOME})
file(MAKE_DIRECTORY ${home}/config ${home}/config-dirs)
configure_file(${TITLE} ${home}/demo.qzt COPYONLY)
set(environment HOME=${home} XDG_CONFIG_HOME=${home}/config XDG_CONFIG_DIRS=${home}/config-dirs
                XDG_DATA_HOME=${share} XDG_DATA_DIRS=${share} --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID
                --unset=DESKTOP_SESSION --unset=XDG_MENU_PREFIX)
foreach(desktop generic GNOME)
  if(desktop STREQUAL "generic")
    set(named --unset=XDG_CURRENT_DESKTOP)
  else()
    set(named XDG_CURRENT_DESKTOP=${desktop})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${named} xdg-mime query filetype ${home}/demo.qzt
                  RESULT_VARIABLE result OUTPUT_VARIABLE type ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT type STREQUAL "application/x-marivel-title")
    message(FATAL_ERROR "${desktop}: xdg-mime takes demo.qzt for \"${type}\" (${result}) ${errors}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${named} xdg-mime query default ${type}
                  RESULT_VARIABLE result OUTPUT_VARIABLE program ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT program STREQUAL "marivel-player.desktop")
    message(FATAL_ERROR "${desktop}: xdg-mime opens ${type} with \"${program}\" (${result}) ${errors}")
  endif()
endforeach()

# Started without a desktop, the installed player says how to run it on a server; scripts/play,
# which the source folder has, is no advice to a user of the installed program.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM ${PREFIX}/${BINDIR}/marivel-player ${home}/demo.qzt
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 1 OR NOT output MATCHES "^marivel-player: the player needs a graphical desktop, [^\n]*; on a server, run it under xvfb-run \\(xvfb-run marivel-player TITLE.qzt\\)\n$")
  message(FATAL_ERROR "the installed player without a desktop answers ${result}:\n${output}")
endif()
