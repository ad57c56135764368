#!/usr/bin/env bash
# tq58nctl's bash completion, driven as bash drives it: the words offered for the last word of
# a command line (written already split as bash splits it, '=' apart).
# Usage: completion_check.sh TQ58NCTL
set -uo pipefail
source <("$1" completion bash) || exit 1

offered() {
  local line=$1
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tq58nctl 2>/dev/null
  echo " ${COMPREPLY[*]} "
}

failed=0
# command line | words that must be offered | words that must not be
while IFS='|' read -r line wanted unwanted; do
  [[ -z $line || $line == '#'* ]] && continue
  got=$(offered "$line")
  for word in $wanted; do
    [[ $got == *" $word "* ]] || { echo "'$line': '$word' not offered, got:$got"; failed=1; }
  done
  for word in $unwanted; do
    [[ $got == *" $word "* ]] && { echo "'$line': '$word' offered, got:$got"; failed=1; }
  done
done <<'CASES'
tq58nctl |list show button macro completion|--json
tq58nctl -|--json --trace --virtual-mouse --language --help --version|list
tq58nctl pro|profile|list
tq58nctl profile |select enable disable|show
tq58nctl macro |list store fetch delete rename|show
tq58nctl button 0 |left side1 scroll-down button7|default
tq58nctl button 0 side1 |default none key media macro dpi-firekey lock-x|left
tq58nctl button 0 side1 mouse |left right middle back forward|up
tq58nctl button 0 side1 dpi |up down loop adjust|left
tq58nctl button 0 side1 key caps|caps-lock capslock|ctrl+
tq58nctl button 0 side1 key ctrl+shift+f1|ctrl+shift+f1 ctrl+shift+f12|f1
tq58nctl button 0 side1 media vol|volume+ volume-|mute
tq58nctl button 0 side1 macro 3 |once loop firekey|left
tq58nctl --language 1041 button 0 s|side1 side2 scroll-up|select
tq58nctl --virtual-mouse = m.state dpi |set select toggle|list
tq58nctl macro store 3 f.mf --mode |once loop firekey|list
tq58nctl angle-snap |on off|list
tq58nctl virtual press m.state g|g1 g2 g3|left
tq58nctl macro store --|--mode --help|--force
CASES
exit $failed
