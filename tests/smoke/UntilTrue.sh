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
