# bash completion of gridsend: its commands, options and their values, and file names.
_gridsend() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W 'export version --help --version' -- "$cur")
    return
  fi
  [ "${COMP_WORDS[1]}" = export ] || return
  case $prev in
    -t|--type)
      mapfile -t COMPREPLY < <(compgen -W 'csv tab txt xls db db2 db3 dbf wks wq1 wrk' -- "$cur")
      return ;;
    --input-type)
      mapfile -t COMPREPLY < <(compgen -W 'csv tsv xlsx ods xls' -- "$cur")
      return ;;
    --mixed-dates)
      mapfile -t COMPREPLY < <(compgen -W 'ask yes no' -- "$cur")
      return ;;
    -d|--delimiter)
      mapfile -t COMPREPLY < <(compgen -W 'comma semicolon tab pipe space' -- "$cur")
      return ;;
    -e|--encoding)
      mapfile -t COMPREPLY < <(compgen -W 'UTF-8 UTF-16 cp1252 latin1 cp850 cp437' -- "$cur")
      return ;;
    -s|--sheet|-r|--range|--text|--na|--date-format)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-t --type -r --range -e --encoding -d --delimiter
      -s --sheet -q --quiet -v --verbose -h --help --mixed-dates --strict --no-clobber
      --no-progress --no-header --input-type --decimal-comma --text --no-typing --na
      --date-format --utc' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}
complete -F _gridsend gridsend
