# Sourced by the live tests' scripts. fake_mail_program FOLDER: puts first on PATH an
# "xdg-email" that stays open 30 s, as a mail program does while its compose window waits. Each
# call adds its first argument to FOLDER/calls and, once it has taken the message, its process
# number to FOLDER/mailers; while FOLDER/refuse exists it refuses the message (exit 1).
fake_mail_program() {
  mkdir -p "$1/bin"
  cat >"$1/bin/xdg-email" <<EOF
#!/bin/sh
echo "\$1" >>"$1/calls"
[ -e "$1/refuse" ] && exit 1
echo \$\$ >>"$1/mailers"
exec sleep 30
EOF
  chmod +x "$1/bin/xdg-email"
  export PATH="$1/bin:$PATH"
}
