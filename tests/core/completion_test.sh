#!/usr/bin/env bash
# The installed bash completion against the built brindavel-lines: the
# commands, a command's options and the values an option takes come from
# the program's own help.
set -u
script=$1 bin=$2
PATH=$bin:$PATH
# shellcheck source=/dev/null
source "$script"
failed=0
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _brindavel_lines
  echo "${COMPREPLY[*]}"
}
expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: [$*] gave '$got', not '$want'"
    failed=1
  fi
}
expect "find" brindavel-lines fi
expect "overlaps" brindavel-lines --data Data ov
expect "--width" brindavel-lines find 6.4 --wid
expect "--weights --window --window-table" brindavel-lines spectrum Fe --w
expect "si ge cdte" brindavel-lines overlaps S --detector ""
expect "csv" brindavel-lines --format c
expect "measured stoichiometry" brindavel-lines quant k412.msa --oxygen ""
expect "--standard --standardless" brindavel-lines quant k412.msa --stand
expect "pairs free" brindavel-lines overlaps S Mo --table ""
expect "--data --format --verbose --help --version" brindavel-lines --
[ "$(complete -p brindavel-cells 2>/dev/null)" = "complete -F _brindavel_cells brindavel-cells" ] ||
  { echo "FAIL: no completion for brindavel-cells"; failed=1; }
exit $failed
