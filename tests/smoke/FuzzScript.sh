#!/bin/sh
# scripts/fuzz explores in a build folder of its own, never in the one whose fixed-seed fuzz
# tests scripts/test runs, and takes a mistyped target, or a target where the seconds go, for a
# mistake before building anything.
# cmake, ctest and nproc are stand-ins here that note how they were called.
# Arguments: the repository's root.
root=$1
tools=$(mktemp -d /tmp/fuzz-script-XXXXXX) || exit 1
for tool in bash dirname cat; do ln -s "$(command -v $tool)" "$tools/$tool"; done
for tool in cmake ctest; do
  printf '#!%s\necho "%s $*" >>"%s/calls"\n' "$tools/bash" "$tool" "$tools" >"$tools/$tool"
  chmod +x "$tools/$tool"
done
printf '#!%s\necho 2\n' "$tools/bash" >"$tools/nproc"
chmod +x "$tools/nproc"
fuzz() { env -i PATH="$tools" "$tools/bash" "$root/scripts/fuzz" "$@" 2>&1; }
failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

answer=$(fuzz 5 nosuch)
code=$?
[ $code -eq 2 ] || fail "a mistyped target: exit code $code (expected 2)"
case "$answer" in
  "scripts/fuzz: there is no fuzz target nosuch; the targets are: "*bmp*) ;;
  *) fail "a mistyped target: $answer" ;;
esac
[ ! -e "$tools/calls" ] || fail "a mistyped target: cmake or ctest ran: $(cat "$tools/calls")"

answer=$(fuzz bmp)
code=$?
[ $code -eq 2 ] || fail "a target where the seconds go: exit code $code (expected 2)"
case "$answer" in
  "scripts/fuzz: SECONDS is a whole number, not bmp "*) ;;
  *) fail "a target where the seconds go: $answer" ;;
esac
[ ! -e "$tools/calls" ] || fail "a target where the seconds go: cmake or ctest ran: $(cat "$tools/calls")"

answer=$(fuzz 5 bmp)
code=$?
[ $code -eq 0 ] || fail "bmp: exit code $code: $answer"
calls=$(cat "$tools/calls")
case "$calls" in
  *"-B $root/build/ci "* | *"--test-dir $root/build/ci "*) fail "bmp: the fuzz tests' build folder is used: $calls" ;;
esac
case "$calls" in
  *"cmake -S $root -B $root/build/fuzz-explore "*"-DMARIVEL_FUZZ_SEED=0"*) ;;
  *) fail "bmp: not configured in build/fuzz-explore with fresh seeds: $calls" ;;
esac
case "$calls" in
  *"ctest --test-dir $root/build/fuzz-explore "*"--no-tests=error"*"^fuzz_(bmp)\$"*) ;;
  *) fail "bmp: ctest not asked for fuzz_bmp alone, as an error when missing: $calls" ;;
esac
rm -rf "$tools"
exit $failures
