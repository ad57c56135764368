#!/usr/bin/env bash
# tq58n as users start it, on a bare X server (no tray host): the window shows even with --hide,
# a second start brings the hidden window back, the mouse's own buttons show the on-screen
# display, and --close ends the running instance. Run under xvfb-run; leaves no process behind.
#   instances.sh TQ58N TQ58NCTL
set -uo pipefail
tq58n=$1
tq58nctl=$2
work=$(mktemp -d)
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
state=$work/mouse.json
pid=

finish() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to five seconds for a command to succeed.
eventually() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  return 1
}
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
hidden() { ! shown "$1"; }
running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

"$tq58nctl" virtual init "$state" >/dev/null || fail "virtual init"
"$tq58n" --virtual-mouse="$state" --hide 2>"$work/stderr" &
pid=$!
eventually shown "KALDOR TQ-58N" || fail "without a tray host the first start shows the window"

# Esc hides the window to the tray; a second start brings it back and ends at once.
window=$(xdotool search --onlyvisible --name '^KALDOR TQ-58N$' | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" Escape
eventually hidden "KALDOR TQ-58N" || fail "Esc hides the window"
timeout 10 "$tq58n" || fail "a second start ends with status 0"
eventually shown "KALDOR TQ-58N" || fail "a second start brings the window back"
timeout 10 "$tq58n" --hide || fail "a second start with --hide ends with status 0"
running || fail "the running instance goes on"

# The mouse's profile button: the on-screen display shows.
eventually "$tq58nctl" virtual press "$state" g3 >/dev/null ||
  fail "virtual press"
eventually shown "KALDOR TQ-58N display" || fail "a status report shows the on-screen display"

# --close ends the running instance; it saves the virtual mouse as it ends.
timeout 10 "$tq58n" --close || fail "--close ends with status 0"
eventually ended || fail "--close ends the running instance"
wait "$pid"
status=$?
pid=
[[ $status -eq 0 ]] || fail "the running instance ended with status $status: $(cat "$work/stderr")"
timeout 10 "$tq58n" --close || fail "--close without a running instance ends with status 0"
echo "tq58n instances: all passed"
