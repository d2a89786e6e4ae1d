#!/usr/bin/env bash
# The bash completion offers every option the command's --help names, and the values of the
# options that take a fixed set, as the command accepts them.
# Usage: completion_test.sh GRIDSEND COMPLETION_FILE
set -euo pipefail
program=$1
# shellcheck source=/dev/null
. "$2"
fail() { echo "completion: $*" >&2; exit 1; }
complete_words() {  # the words of a command line, the last one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _gridsend
  printf '%s\n' "${COMPREPLY[@]}"
}

offered=$(complete_words gridsend export in.csv -)
for option in $("$program" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-z-]*' | tr -d ' ,' |
                LC_ALL=C sort -u); do
  case $option in --help|-h|--version|-V) continue ;; esac
  grep -qxF -- "$option" <<<"$offered" || fail "'gridsend export -' does not offer $option"
done
[ "$(complete_words gridsend export in.csv --no-c)" = --no-clobber ] || fail "--no-c"

# The types the completion offers are those the command takes.
for type in $(complete_words gridsend export in.csv out -t ''); do
  "$program" export --no-progress -q "$3" "$4/out" -t "$type" --mixed-dates yes ||
    fail "the command refuses the offered type $type"
done
[ "$(complete_words gridsend export in.csv out --type w | tr '\n' ' ')" = "wks wq1 wrk " ] ||
  fail "--type w"
[ "$(complete_words gridsend export in.csv out --mixed-dates y)" = yes ] || fail "--mixed-dates"
[ "$(complete_words gridsend ex)" = export ] || fail "the command"
echo "completion: ok"
