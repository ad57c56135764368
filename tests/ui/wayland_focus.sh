#!/usr/bin/env bash
# Per-application switching on Wayland with a real compositor and the real tq58n on a virtual
# mouse: GNOME Shell (headless, with the program's extension) or KWin (virtual, with the script
# tq58n loads). A new window has the focus: a program linked to profile 3 makes profile 3
# current, then one linked to profile 2 makes profile 2 current, an unlinked one changes nothing,
# and a WindowFocus call from a client that is not the compositor changes nothing.
#   wayland_focus.sh gnome|kde TQ58N TQ58NCTL CLIENT EXTENSION_FOLDER
set -uo pipefail
compositor=$1 tq58n=$2 tq58nctl=$3 client=$4 extension=$5
work=$(mktemp -d)
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$work"' EXIT

for program in racer painter notes; do cp "$client" "$work/$program"; done
mkdir -p "$HOME/Documents/KALDOR TQ-58N"
cat > "$HOME/Documents/KALDOR TQ-58N/set.ini" <<INI
[QVX]
app_enable1=1
app1=$work/painter
app_name1=Painter
app_enable2=1
app2=$work/racer
app_name2=Racer
INI
"$tq58nctl" virtual init "$work/mouse.json" >/dev/null || exit 1
if [[ $compositor == gnome ]]; then
  uuid=tq58n-focus@tq58n.github.io
  mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$uuid"
  cp "$extension"/metadata.json "$extension"/extension.js "$XDG_DATA_HOME/gnome-shell/extensions/$uuid/"
fi

# Everything below runs on a session bus of its own.
export work compositor tq58n tq58nctl
exec dbus-run-session -- bash -uo pipefail -c '
fail() { echo "FAIL ($compositor): $*" >&2; kill $(jobs -p) 2>/dev/null; exit 1; }
eventually() { for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done; return 1; }
owned() { gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
profile() { "$tq58nctl" --virtual-mouse="$work/mouse.json" --json show 2>/dev/null |
            sed -n "s/^  \"current_profile\": \([0-9]*\),/\1/p"; }
profileIs() { [[ $(profile) == "$1" ]]; }

if [[ $compositor == gnome ]]; then
  # GNOME Shell asks the system bus for logind; a throw-away bus stands in for it.
  read -r system systemPid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd" ")
  export DBUS_SYSTEM_BUS_ADDRESS=$system
  gsettings set org.gnome.shell enabled-extensions "[\"tq58n-focus@tq58n.github.io\"]"
  gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 --wayland-display=wl-ci \
    >"$work/compositor.log" 2>&1 &
  eventually owned org.gnome.Shell || fail "GNOME Shell did not start"
  sleep 1
  # The shell starts in the overview, where no window has the focus.
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<false>" >/dev/null
else
  # kwin_wayland carries a file capability the container may not grant: a copy has none.
  cp "$(command -v kwin_wayland)" "$XDG_RUNTIME_DIR/kwin_wayland"
  "$XDG_RUNTIME_DIR/kwin_wayland" --virtual --socket wl-ci --width 1280 --height 800 \
    --no-lockscreen --no-global-shortcuts --no-kactivities >"$work/compositor.log" 2>&1 &
  eventually owned org.kde.KWin || fail "KWin did not start"
  eventually gdbus introspect --session -d org.kde.KWin -o /Scripting >/dev/null 2>&1 ||
    fail "KWin has no scripting"
fi

WAYLAND_DISPLAY=wl-ci QT_QPA_PLATFORM=offscreen "$tq58n" --virtual-mouse="$work/mouse.json" \
  >"$work/tq58n.log" 2>&1 &
eventually owned io.github.tq58n.Focus || fail "tq58n did not offer its focus service"
eventually profileIs 0 || fail "the virtual mouse is not served"

client() { WAYLAND_DISPLAY=wl-ci QT_QPA_PLATFORM=wayland "$work/$1" "$1" >/dev/null 2>&1 & }
client racer
eventually profileIs 2 || fail "the program linked to profile 3 did not make it current: $(cat "$work/tq58n.log")"
client painter
eventually profileIs 1 || fail "the program linked to profile 2 did not make it current"
client notes
sleep 1
profileIs 1 || fail "an unlinked program changed the profile"
# Anyone else on the bus claiming that the racer has the focus is not heard.
racer=$(pgrep -f "$work/racer" | head -1)
gdbus call --session -d io.github.tq58n.Focus -o /io/github/tq58n/Focus \
  -m io.github.tq58n.Focus.WindowFocus "$racer" racer racer >/dev/null 2>&1
sleep 1
profileIs 1 || fail "a WindowFocus call from a client that is not the compositor was heard"
"$tq58n" --close
kill $(jobs -p) 2>/dev/null
wait 2>/dev/null
echo "Wayland focus on $compositor: all passed"
'
