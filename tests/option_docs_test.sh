#!/usr/bin/env bash
# The converter's --help, its manual page and its bash completion name the
# same options, and the completion offers what each option takes.
# Usage: option_docs_test.sh CONVERTER MANPAGE COMPLETION
set -uo pipefail
converter=$(realpath "$1") page=$(realpath "$2") completion=$(realpath "$3")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The names --help lists: "  -n, --normalize  ...", "      --strict ...".
help_names=$("$converter" --help | sed -n -E 's/^(  |      )(-[a-zA-Z], )?(--[a-z-]*).*/\3 \2/p' |
             tr -d ',' | tr ' ' '\n' | sed '/^$/d' | sort -u)
[ -n "$help_names" ] || fail "no option found in --help"

# The names the manual page's OPTIONS section heads its paragraphs with.
man_names=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null |
            sed -n '/^OPTIONS/,/^[A-Z]/p' | sed -n -E 's/^       (-.*)/\1/p' |
            sed 's/, /\n/g' | awk '{print $1}' | sort -u)
for name in $help_names; do
  grep -qx -- "$name" <<<"$man_names" || fail "--help lists $name, the manual page does not"
done
for name in $man_names; do
  [ "$name" = --normalise ] && continue  # told in -n's help text
  grep -qx -- "$name" <<<"$help_names" || fail "the manual page lists $name, --help does not"
done

# The completion, as bash runs it on Tab: the words typed, the last one
# being completed; prints the offers, one a line.
complete_words() {
  bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _quarnel_convert
    printf "%s\n" "${COMPREPLY[@]}"' complete "$completion" quarnel-convert "$@" | sort
}
offered=$(complete_words -)
for name in $help_names; do
  grep -qx -- "$name" <<<"$offered" || fail "the completion does not offer $name"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tiles"
touch "$work/scan.xyz"
cd "$work"
# words typed | what must be offered (parted by blanks)
cases=(
  "--for|--format"
  "--format |vtk vtp"
  "--compress l|lz4"
  "--separator |blank tab"
  "-O |tiles"
  "--output-dir t|tiles"
  "-o s|scan.xyz"
  "-n |scan.xyz tiles"
  "-- --f|"
  "--pieces |"
)
for case in "${cases[@]}"; do
  typed=${case%%|*}
  want=$(tr ' ' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
  read -r -a words <<<"$typed"
  [[ $typed == *" " ]] && words+=("")
  got=$(complete_words "${words[@]}")
  [ "$got" = "$want" ] || fail "completing '$typed': offered [$(echo $got)], wanted [$(echo $want)]"
done

if [ $failures -eq 0 ]; then echo "options agree: --help, manual page and completion"; fi
exit $((failures > 0))
