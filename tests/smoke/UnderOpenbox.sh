#!/bin/sh
# Runs a command with the openbox window manager on the X display DISPLAY names, once openbox
# manages it, and ends openbox when the command ends; exits with the command's status.
# Exit 77 (skipped) without openbox or xprop.
exec "$(dirname "$0")/UnderWindowManager.sh" openbox "$@"
