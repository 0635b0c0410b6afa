# bash completion of brindavel-lines. The commands and their options come
# from the program's own help, so they follow it whatever it grows.
_brindavel_lines_values() {
  case $1 in
    --format) echo "tsv csv json" ;;
    --detector) echo "si ge cdte" ;;
    --table) echo "pairs free" ;;
    --source) echo "photon electron" ;;
    --order) echo "likely nearest" ;;
    --window) echo "none be8 be12 be25 polymer si3n4" ;;
    --crystal) echo "sdd sili cdte" ;;
    --families) echo "K L M K,L K,L,M" ;;
    --shells) echo "K L M N K,L K,L,M,N" ;;
    --oxygen) echo "measured stoichiometry" ;;
  esac
}

_brindavel_lines() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${COMP_WORDS[0]} command="" word i
  local commands
  commands=$("$program" --help 2>/dev/null |
    sed -n 's/^ *\(usage: \)\{0,1\}brindavel-lines \[--data DIR\] \[--format F\] \([a-z-]*\) .*/\2/p')
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --data | --format) ((i++)) ;;
      -*) ;;
      *) for c in $commands; do [[ $word == "$c" ]] && command=$word; done
         [[ -n $command ]] && break ;;
    esac
  done

  case $prev in
    --data) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --window-table | --standard) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  local values
  values=$(_brindavel_lines_values "$prev")
  if [[ -n $values ]]; then
    COMPREPLY=($(compgen -W "$values" -- "$cur"))
    return
  fi

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--data --format --verbose --help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$("$program" "$command" --help 2>/dev/null | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
  elif [[ $command == identify || $command == read || $command == quant ]]; then
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _brindavel_lines brindavel-lines

_brindavel_cells() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version --" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _brindavel_cells brindavel-cells
