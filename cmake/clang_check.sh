#!/bin/sh
# Compiler launcher that checks a source with clang in the fuzz build's
# settings instead of compiling it: clang reads it without making code (its
# own warnings are not the build's), and an empty object stands for the step.
#   clang_check.sh CLANG COMPILER ARGS...
clang="$1"
shift 2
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
"$clang" "$@" -O2 -DNDEBUG -fsanitize=fuzzer-no-link,address,undefined -fsyntax-only -w || exit $?
: >"$out"
