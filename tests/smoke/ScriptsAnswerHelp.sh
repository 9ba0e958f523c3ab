#!/bin/sh
# scripts/setup, scripts/test, scripts/format, scripts/gcc-warnings and scripts/fuzz answer
# --help with their usage and exit 0, and refuse an argument they do not take, without doing
# anything: only the commands they need to answer are on the PATH, so that installing,
# building, formatting or fuzzing would fail.
# Arguments: the repository's root.
root=$1
tools=$(mktemp -d /tmp/scripts-help-XXXXXX) || exit 1
for tool in bash dirname cat; do ln -s "$(command -v $tool)" "$tools/$tool"; done
run() { env -i PATH="$tools" "$tools/bash" "$root/scripts/$1" "$2" 2>&1; }
failures=0
for script in setup test format gcc-warnings fuzz; do
  answer=$(run $script --help)
  code=$?
  first=$(printf '%s\n' "$answer" | sed -n 1p)
  case "$first" in
    "Usage: scripts/$script"*) ;;
    *) code=-$code ;;
  esac
  if [ $code -ne 0 ]; then
    echo "scripts/$script --help: exit code $code, answer:"
    printf '%s\n' "$answer"
    failures=$((failures + 1))
  fi
  answer=$(run $script --frobnicate)
  code=$?
  case "$answer" in
    "scripts/$script: "*"(scripts/$script --help)") ;;
    *) code=-$code ;;
  esac
  if [ $code -ne 2 ]; then
    echo "scripts/$script --frobnicate: exit code $code (expected 2), answer:"
    printf '%s\n' "$answer"
    failures=$((failures + 1))
  fi
done
rm -rf "$tools"
exit $failures
