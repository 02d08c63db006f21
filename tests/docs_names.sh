#!/usr/bin/env bash
# tests/docs_names.sh SOURCE_DIR: what the README and docs/*.md name exists in the tree, so that
# a file moved or renamed, a make target or a test dropped, leaves no page pointing at nothing.
#
# Checked, in `backquotes` and in the indented command lines:
#   make TARGET ...            TARGET is a target of the Makefile
#   bash PATH ..., node PATH   PATH is in the tree
#   a path                     one under a folder of the tree is there (up to its first
#                              placeholder: NAME, <effect>, *.pcx); a bare source file name
#                              (x.cpp, x.h, x.sh, x.mjs, x.py, x.cmake, x.in) is somewhere in it
#   build/PROGRAM, PROGRAM ... a program a CMake file builds (lightrecall*, *_fuzz)
#   a code name                a name with an underscore or an inner capital (a function, a
#                              test, a suite, a CMake variable, Suite.Case) is in a source file;
#                              so is each name given to ctest -R and --gtest_filter
#   --option                   is in a source file (GoogleTest's and Google Benchmark's own
#                              are theirs)
# and every link to another page is there, with its #heading. Prints one line per failure and
# exits 1 if there is any.
set -uo pipefail

root=${1:?usage: docs_names.sh SOURCE_DIR}
cd "$root" || exit 2
pages=(README.md docs/*.md)
top_folders='shell game gfx base machine art tools tests bench fuzz web desktop docs .ci'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree's own text, the pages left out (a name only they hold is no name of the code).
find . \( -name .git -o -path './build*' -o -name node_modules -o -path ./docs \) -prune -o \
  -type f ! -name README.md ! -name '*.png' ! -name '*.pcx' ! -name '*.dat' -print >"$work/files"
tr '\n' '\0' <"$work/files" | xargs -0 grep -IhoE '[A-Za-z_][A-Za-z0-9_]*' | sort -u >"$work/words"
tr '\n' '\0' <"$work/files" | xargs -0 grep -IhoE -- '--[a-z][a-z0-9_-]*' | sort -u >"$work/options"
sed 's|.*/||' "$work/files" | sort -u >"$work/basenames"
grep -E '/CMakeLists\.txt$' "$work/files" | tr '\n' '\0' |
  xargs -0 grep -hoE 'add_executable\([A-Za-z0-9_-]+' | sed 's/add_executable(//' |
  sort -u >"$work/programs"
grep -oE '^[a-z][a-z0-9-]*:' Makefile | tr -d ':' | sort -u >"$work/targets"

failures=0
fail() {
  echo "$page: \`$1\`: $2"
  failures=$((failures + 1))
}

has_word() { grep -qxF -- "$1" "$work/words"; }

# A name the code would hold: an underscore, or a capital past its first letter.
code_name() {
  [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || return 1
  [[ $1 == *_* || ${1:1} =~ [A-Z] ]]
}

check_name() {
  local name=$1
  code_name "$name" || return 0
  has_word "$name" || fail "$name" "no source file holds this name"
}

check_program() {
  local name=${1##*/}
  [[ $name =~ ^[A-Za-z0-9_-]+$ ]] || return 0  # a file the build makes, a message
  case $name in
    lightrecall*) grep -qxF -- "$name" "$work/programs" || fail "$1" "no CMake file builds it" ;;
    *_fuzz) [ -f "fuzz/$name.cpp" ] || fail "$1" "no fuzz target of that name" ;;
  esac
}

check_path() {
  local path=${1%/} first=${1%%/*} prefix="" part
  case " $top_folders " in *" $first "*) ;; *) return 0 ;; esac
  IFS=/ read -r -a parts <<<"$path"
  for part in "${parts[@]}"; do
    # A placeholder ends what can be checked: a word in capitals, <this>, [a choice].
    if [[ $part =~ [A-Z]{2,} || $part == *'<'* || $part == *'['* ]]; then break; fi
    prefix=${prefix:+$prefix/}$part
  done
  [ -n "$prefix" ] || return 0
  compgen -G "$prefix" >/dev/null || fail "$1" "not in the tree"
}

check_file_name() {
  grep -qxF -- "$1" "$work/basenames" || fail "$1" "no file of that name in the tree"
}

check_option() {
  local option=${1%%=*}
  case $option in --gtest_* | --benchmark_*) return 0 ;; esac
  grep -qxF -- "$option" "$work/options" || fail "$1" "no source file holds this option"
}

# ctest -R and --gtest_filter: each name in the expression.
check_test_expression() {
  local expression=$1 name
  expression=${expression//\'/}
  expression=${expression//\"/}
  for name in $(tr '|.*' '   ' <<<"$expression"); do
    [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || continue
    has_word "$name" || fail "$1" "no test or suite named $name"
  done
}

check_command() {
  local -a words
  read -r -a words <<<"$1"
  [ ${#words[@]} -gt 0 ] || return 0
  local i word
  # Settings before the command: NAME=value.
  i=0
  while [ $i -lt ${#words[@]} ] && [[ ${words[i]} =~ ^[A-Z][A-Z0-9_]*= ]]; do
    check_name "${words[i]%%=*}"
    i=$((i + 1))
  done
  [ $i -lt ${#words[@]} ] || return 0
  local command=${words[i]} ours=1
  case $command in
    make)
      local target=${words[i + 1]:-}
      if [ -n "$target" ] && [[ $target != *=* ]]; then
        grep -qxF -- "$target" "$work/targets" || fail "make $target" "no such target in the Makefile"
      fi
      ;;
    bash | node | python3)
      [ -n "${words[i + 1]:-}" ] && check_path "${words[i + 1]}"
      ;;
    build*/* | lightrecall*) check_program "$command" ;;
    ctest | cmake) ours=0 ;;  # their own options; -R is still read
    *)
      ours=0
      [[ $command == */* ]] && check_path "$command"
      ;;
  esac
  for ((i = i + 1; i < ${#words[@]}; i++)); do
    word=${words[i]}
    case $word in
      -R) check_test_expression "${words[i + 1]:-}" ;;
      --gtest_filter=*) check_test_expression "${word#--gtest_filter=}" ;;
      --*) [ $ours = 1 ] && check_option "$word" ;;
      -D*=*) check_name "$(sed 's/^-D//; s/=.*//' <<<"$word")" ;;
      build*/*) check_program "$word" ;;
      */*) check_path "$word" ;;
    esac
  done
}

check_span() {
  local span=$1
  if [[ $span == *' '* ]]; then
    check_command "$span"
    return
  fi
  case $span in
    build*/*) check_program "$span" ;;
    --*) check_option "$span" ;;
    -D*=*) check_name "$(sed 's/^-D//; s/=.*//' <<<"$span")" ;;
    *=*) check_name "${span%%=*}" ;;
    */*) check_path "$span" ;;
    *.cpp | *.h | *.sh | *.mjs | *.py | *.cmake | *.in) check_file_name "$span" ;;
    [A-Z]*.[A-Z*]*) check_test_expression "$span" ;;
    *::*)
      check_name "${span%%::*}"
      check_name "${span##*::}"
      ;;
    *_fuzz) check_program "$span" ;;
    make) ;;
    *.*) # a member, record.field
      check_name "${span%%.*}"
      check_name "${span#*.}"
      ;;
    *) check_name "$span" ;;
  esac
}

# The headings of a page, as the anchors links name them.
anchors() {
  grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ //' | tr '[:upper:]' '[:lower:]' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in "${pages[@]}"; do
  # Backquoted spans, a line break inside one read as a space.
  while IFS= read -r span; do
    span=${span#\`}
    span=${span%\`}
    check_span "$span"
  done < <(tr '\n' ' ' <"$page" | grep -oE "\`[^\`]+\`")
  # Indented command lines, with their comments left out (not the tables' rows).
  while IFS= read -r line; do
    line=${line%%  #*}
    check_command "$line"
  done < <(grep -E '^    [a-z.~]' "$page" | sed -E 's/^ +//' |
    grep -E '^(make|bash|node|ctest|cmake|lightrecall[a-z-]*|build[a-z-]*/[^ ]*) ')
  # Links to other pages and their headings.
  while IFS= read -r link; do
    target=${link%%#*}
    anchor=${link#"$target"}
    anchor=${anchor#\#}
    file=$(dirname "$page")/$target
    [ -n "$target" ] || file=$page
    if [ ! -e "$file" ]; then
      fail "$link" "the link leads nowhere"
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
      fail "$link" "no such heading in $target"
    fi
  done < <(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//' | grep -vE '^[a-z]+:')
done

if [ $failures -gt 0 ]; then
  echo "$failures names in the pages that the tree does not hold"
  exit 1
fi
echo "every name the pages give is in the tree"
