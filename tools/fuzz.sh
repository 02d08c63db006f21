#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build (the list fuzz/CMakeLists.txt writes), one after
# the other, each for a given time or a given number of inputs.
#
#   tools/fuzz.sh BUILD --time SECONDS [--seed N]
#   tools/fuzz.sh BUILD --runs INPUTS [--seed N]
#
# BUILD is a build folder configured with -DLIGHTRECALL_FUZZ=ON and built. Each target works on
# its own corpus in BUILD/fuzz/corpus/NAME, kept between runs and seeded anew every run from
# the painted files in BUILD/data and the odd files in fuzz/seeds/NAME. An input that fails is
# written to BUILD/fuzz/artifacts/, and the run ends with status 1 once every target has run.
set -euo pipefail

usage() {
  echo "usage: tools/fuzz.sh BUILD (--time SECONDS | --runs INPUTS) [--seed N]" >&2
  exit 2
}

[ $# -ge 3 ] || usage
build=$(cd "$1" && pwd)
shift
limit=""
seed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --time) [ $# -ge 2 ] || usage; limit="-max_total_time=$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] || usage; limit="-runs=$2"; shift 2 ;;
    --seed) [ $# -ge 2 ] || usage; seed="-seed=$2"; shift 2 ;;
    *) usage ;;
  esac
done
[ -n "$limit" ] || usage

source_dir=$(cd "$(dirname "$0")/.." && pwd)
list="$build/fuzz/targets.txt"
if [ ! -f "$list" ]; then
  echo "tools/fuzz.sh: $list is missing: configure $build with -DLIGHTRECALL_FUZZ=ON" >&2
  exit 2
fi

# Halt on the first report, with its stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=0
while read -r name patterns; do
  [ -n "$name" ] || continue
  program="$build/fuzz/${name}_fuzz"
  corpus="$build/fuzz/corpus/$name"
  artifacts="$build/fuzz/artifacts"
  log="$build/fuzz/$name.log"
  mkdir -p "$corpus" "$artifacts"

  # Seeds: the painted files the target names, and its odd files. Nothing is overwritten.
  (
    cd "$build/data"
    for pattern in $patterns; do
      for file in $pattern; do
        if [ -f "$file" ]; then cp -n "$file" "$corpus/"; fi
      done
    done
  )
  if [ -d "$source_dir/fuzz/seeds/$name" ]; then
    cp -n "$source_dir/fuzz/seeds/$name"/* "$corpus/"
  fi

  start=$(date +%s)
  status=0
  # -timeout: one input running this long is a hang, and a failure.
  (cd "$build/fuzz" && "$program" $limit $seed -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$corpus") >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ${inputs:-?} inputs in ${seconds} s, no failure (corpus $(ls "$corpus" | wc -l) files)"
  else
    failed=1
    echo "fuzz $name: FAILED after ${inputs:-?} inputs in ${seconds} s (status $status); the end of $log:"
    tail -n 60 "$log"
  fi
done <"$list"
exit "$failed"
