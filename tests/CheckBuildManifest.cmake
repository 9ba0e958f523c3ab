# Script mode: the install_manifest.txt of the build folder BUILD lists what the user's own
# `cmake --install` put where, and the README's uninstall reads it; the tests must leave it as
# it was. MODE=note keeps in NOTE what it holds (or that there is none); MODE=check fails when it
# holds anything else now.
set(manifest ${BUILD}/install_manifest.txt)
set(now "(no install_manifest.txt)")
if(EXISTS ${manifest})
  file(READ ${manifest} now)
endif()
if(MODE STREQUAL "note")
  file(WRITE ${NOTE} "${now}")
elseif(MODE STREQUAL "check")
  file(READ ${NOTE} before)
  if(NOT before STREQUAL now)
    message(FATAL_ERROR "the tests changed ${manifest}; it held:\n${before}\nand now holds:\n${now}")
  endif()
else()
  message(FATAL_ERROR "MODE must be note or check")
endif()
