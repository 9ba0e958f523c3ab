# Sourced by the live tests' scripts. until_true SECONDS CONDITION: polls the condition (a shell
# command, evaluated) every 0.3 s until it holds (status 0) or the seconds have passed (1).
until_true() {
  until_true_limit=$(($(date +%s) + $1))
  while [ $(date +%s) -lt $until_true_limit ]; do
    eval "$2" && return 0
    sleep 0.3
  done
  return 1
}

# window XDOTOOL-SEARCH-ARGUMENTS...: prints the first visible window that xdotool finds so
# (--name PATTERN, --pid PID ...), waited for up to 20 s; status 1 when none showed.
window() {
  window_limit=$(($(date +%s) + 20))
  while [ $(date +%s) -lt $window_limit ]; do
    window_found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)
    [ -n "$window_found" ] && { echo "$window_found"; return 0; }
    sleep 0.1
  done
  return 1
}
