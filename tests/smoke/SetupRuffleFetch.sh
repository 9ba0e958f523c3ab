#!/bin/sh
# scripts/setup fetching Ruffle through the real npm, from registries on this machine:
# - one that cannot be reached (a port on which nothing listens): setup says why in one line,
#   goes on without Ruffle and ends well, in seconds;
# - one that answers at once but takes longer over the package than the first request may take:
#   setup waits for it, checks it and unpacks it where the build finds it.
# A copy of the script runs in a scratch tree, with the Debian packages and the locale reported
# present, and apt-get and sudo stand-ins that note any call. The package served is a small one
# of our own, whose integrity the copy pins in place of Ruffle's.
# Arguments: the repository's root.
root=$1
scratch=$(mktemp -d /tmp/setup-ruffle-XXXXXX) || exit 1
server=
trap '[ -z "$server" ] || kill $server; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tools" "$scratch/package/package"
cat >"$scratch/tools/dpkg-query" <<'TOOL'
#!/bin/sh
for arg in "$@"; do case "$arg" in -*) ;; *) echo "$arg install ok installed" ;; esac; done
TOOL
printf '#!/bin/sh\necho de_DE.utf8\n' >"$scratch/tools/locale"
for tool in apt-get sudo; do printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$scratch" >"$scratch/tools/$tool"; done
chmod +x "$scratch/tools/"*

echo '// stands in for Ruffle' >"$scratch/package/package/ruffle.js"
echo '{"name": "@ruffle-rs/ruffle", "version": "0.6.0"}' >"$scratch/package/package/package.json"
tar -czf "$scratch/ruffle-0.6.0.tgz" -C "$scratch/package" package
integrity="sha512-$(openssl dgst -sha512 -binary "$scratch/ruffle-0.6.0.tgz" | base64 -w0)"

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}
# setup CASE REGISTRY: runs a fresh copy of scripts/setup in $scratch/CASE, with an empty npm cache.
setup() {
  mkdir -p "$scratch/$1/scripts" "$scratch/$1/home"
  sed "s|^ruffle_integrity=.*|ruffle_integrity='$integrity'|" "$root/scripts/setup" >"$scratch/$1/scripts/setup"
  chmod +x "$scratch/$1/scripts/setup"
  output=$(env HOME="$scratch/$1/home" PATH="$scratch/tools:$PATH" npm_config_cache="$scratch/$1/cache" \
    npm_config_registry="$2" npm_config_update_notifier=false "$scratch/$1/scripts/setup" 2>&1)
  code=$?
  [ ! -e "$scratch/calls" ] || fail "$1: changed the system: $(cat "$scratch/calls")"
}
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

port=$(free_port)
setup closed "http://127.0.0.1:$port/"
[ $code -eq 0 ] || fail "closed: exit code $code (expected 0)"
expected="setup: fetches Ruffle 0.6.0 from the npm registry into $scratch/closed/build/ruffle-0.6.0
setup: Ruffle not fetched, the npm registry (http://127.0.0.1:$port/) did not deliver it: connect ECONNREFUSED 127.0.0.1:$port; Flash movies show a stand-in until a later scripts/setup fetches it"
[ "$output" = "$expected" ] || fail "closed: said:
$output
expected:
$expected"
[ ! -e "$scratch/closed/build/ruffle-0.6.0" ] || fail "closed: a Ruffle folder was left"

# The package comes 35 seconds after it is asked for: longer than the first request may take.
python3 - "$scratch/ruffle-0.6.0.tgz" "$integrity" "$scratch/port" <<'PYTHON' &
import http.server, json, sys, time
tarball, integrity, port_file = sys.argv[1:4]
class Registry(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.endswith(".tgz"):
            time.sleep(35)
            body = open(tarball, "rb").read()
            kind = "application/octet-stream"
        else:
            address = "http://127.0.0.1:%d/ruffle-0.6.0.tgz" % self.server.server_address[1]
            body = json.dumps({"name": "@ruffle-rs/ruffle", "dist-tags": {"latest": "0.6.0"},
                               "versions": {"0.6.0": {"name": "@ruffle-rs/ruffle", "version": "0.6.0",
                                                      "dist": {"tarball": address, "integrity": integrity}}}}).encode()
            kind = "application/json"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
registry = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Registry)
with open(port_file + ".part", "w") as f:
    f.write(str(registry.server_address[1]))
import os
os.rename(port_file + ".part", port_file)
registry.serve_forever()
PYTHON
server=$!
for attempt in $(seq 1 100); do [ -f "$scratch/port" ] && break; sleep 0.2; done
setup slow "http://127.0.0.1:$(cat "$scratch/port")/"
[ $code -eq 0 ] || fail "slow: exit code $code (expected 0)"
expected="setup: fetches Ruffle 0.6.0 from the npm registry into $scratch/slow/build/ruffle-0.6.0"
[ "$output" = "$expected" ] || fail "slow: said:
$output
expected:
$expected"
cmp -s "$scratch/package/package/ruffle.js" "$scratch/slow/build/ruffle-0.6.0/ruffle.js" ||
  fail "slow: the package is not unpacked into build/ruffle-0.6.0"
exit $failures
