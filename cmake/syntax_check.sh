#!/bin/sh
# Compiler launcher for sources that are only checked: the compiler reads and
# checks them without making code, and an empty object stands for the step so
# the build takes it as done until a source changes. A precompiled header is
# made in full, since the checks read it.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
case "$out" in
  *.gch|*.pch|"") exec "$@" ;;
esac
"$@" -fsyntax-only || exit $?
: >"$out"
