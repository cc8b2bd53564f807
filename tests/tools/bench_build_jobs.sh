#!/usr/bin/env bash
# scripts/bench builds with the jobs its caller gives, else one a processor:
# run on a copy of it whose setup and cmake only note what they were asked.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$script" "$work/tree/scripts/bench"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
printf '#!/bin/sh\necho "$*" >>"%s/calls"\n' "$work" >"$work/bin/cmake"
chmod +x "$work/tree/scripts/bench" "$work/tree/scripts/setup" "$work/bin/cmake"

# build_jobs [LEVEL]: the jobs the benchmarks' build was given.
build_jobs() {
  rm -f "$work/calls"
  if [ $# -gt 0 ]; then
    PATH="$work/bin:$PATH" CMAKE_BUILD_PARALLEL_LEVEL=$1 "$work/tree/scripts/bench" >/dev/null
  else
    (unset CMAKE_BUILD_PARALLEL_LEVEL; PATH="$work/bin:$PATH" "$work/tree/scripts/bench" >/dev/null)
  fi
  grep -- '--build build/bench' "$work/calls"
}

status=0
expect() {
  local got=$1 want=$2
  case " $got " in
    *" -j $want "* | *" -j$want "*) ;;
    *) echo "asked for $want jobs, the build was: $got" >&2; status=1 ;;
  esac
}
expect "$(build_jobs 2)" 2
expect "$(build_jobs 5)" 5
expect "$(build_jobs)" "$(nproc)"
exit "$status"
