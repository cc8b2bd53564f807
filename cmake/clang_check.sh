#!/bin/sh
# Compiler launcher that checks a source with clang in the fuzz build's
# settings instead of compiling it: clang reads it without making code (its
# own warnings are not the build's), and an empty object stands for the step.
#   clang_check.sh CLANG PCH COMPILER ARGS...
# PCH holds the standard headers every layer precompiles, made by clang in
# the same settings (a unit's check spent most of its time reading them):
#   clang_check.sh --pch CLANG PCH STD HEADER...
# writes PCH's header (PCH without .pch), which every check's dependencies
# name, and then PCH itself.
settings="-O2 -DNDEBUG -fsanitize=fuzzer-no-link,address,undefined -w"
if [ "$1" = "--pch" ]; then
  clang="$2" pch="$3" std="$4"
  shift 4
  header="${pch%.pch}"
  : >"$header.tmp" || exit $?
  for h in "$@"; do echo "#include $h" >>"$header.tmp"; done
  mv "$header.tmp" "$header" || exit $?
  # shellcheck disable=SC2086
  exec "$clang" -x c++-header "-std=$std" -fno-omit-frame-pointer $settings "$header" -o "$pch"
fi
clang="$1"
pch="$2"
shift 3
out=""
prev=""
set -- "$@" END
while [ "$1" != END ]; do
  arg="$1"
  shift
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
  case "$arg" in
    -fsanitize*|-fno-sanitize*|-Werror*|-Winvalid-pch|-g*|-O*) continue ;;
  esac
  set -- "$@" "$arg"
done
shift
# shellcheck disable=SC2086
"$clang" -include-pch "$pch" "$@" $settings -fsyntax-only || exit $?
: >"$out"
