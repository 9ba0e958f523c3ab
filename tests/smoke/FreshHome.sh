# Sourced by the live tests' scripts. fresh_home FOLDER: empties FOLDER, makes a home, settings,
# data and runtime folder in it, and points the environment at them, so that the player starts
# as on a fresh account and leaves nothing in the real one.
fresh_home() {
  rm -rf "$1"
  mkdir -p "$1/home" "$1/config" "$1/data" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" XDG_RUNTIME_DIR="$1/runtime"
}
