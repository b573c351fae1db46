#!/usr/bin/env bash
# Runs a command on an X server of its own, for the desktop tests: Xvfb chooses a free display
# itself and writes its number only once it accepts connections (-displayfd), so the command
# never meets a server that is still starting, nor a number that another run took first. Only
# clients with this run's cookie get in; the cookie and the server go when the command ends.
# Usage: xvfb_session.sh SCREEN COMMAND...   (SCREEN as Xvfb's -screen takes it: 1024x768x24)
set -u
screen="$1"
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/qel-xvfb-XXXXXX") || exit 1
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The cookie stands for any display number: the number is known only once the server runs.
touch "$dir/authority"
cookie_name=$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')
echo "ffff 0000  0000  0012 $cookie_name 0010 $(mcookie)" | xauth -q -f "$dir/authority" nmerge - || exit 1

mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -auth "$dir/authority" -screen 0 "$screen" 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
if ! read -r -t 30 number <"$dir/display" || [ -z "$number" ]; then
  echo "xvfb_session.sh: Xvfb did not report a display within 30 s:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$number" XAUTHORITY="$dir/authority" "$@"
status=$?
exit "$status"
