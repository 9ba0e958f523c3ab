#!/bin/sh
# scripts/test stops, saying why, when scripts/setup could not fetch Ruffle: without it the build
# leaves out the live Flash tests, and a run that passed would hide that. A copy of the script
# runs in a scratch tree whose scripts/setup, cmake and ctest are stand-ins that note any call.
# Arguments: the repository's root.
root=$1
scratch=$(mktemp -d /tmp/test-script-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/tools"
cp "$root/scripts/test" "$scratch/tree/scripts/test"
for tool in cmake ctest; do printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$scratch" >"$scratch/tools/$tool"; done
for script in setup gcc-warnings; do printf '#!/bin/sh\nexit 0\n' >"$scratch/tree/scripts/$script"; done
chmod +x "$scratch/tools/"* "$scratch/tree/scripts/"*
output=$(env PATH="$scratch/tools:$PATH" "$scratch/tree/scripts/test" 2>&1)
code=$?
failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}
[ $code -eq 1 ] || fail "exit code $code (expected 1)"
case "$output" in
  *"scripts/test: Ruffle is missing (scripts/setup could not fetch it from the npm registry), and the live Flash tests need it;"*) ;;
  *) fail "said: $output" ;;
esac
[ ! -e "$scratch/calls" ] || fail "built or tested without Ruffle: $(cat "$scratch/calls")"
exit $failures
