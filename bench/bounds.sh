#!/usr/bin/env bash
# bench/bounds.sh: what a huge or odd file costs the game, measured on the real program through
# the replay tool (build/lightrecall-replay), in a copy of the data folder in a temp folder.
#
#  1. tqintro1.pcx made a sparse file of 6 GB (a hole: zero bytes on no disk), shown at start-up:
#     the run's time and its largest resident memory against the same run on the painted file.
#  2. scores.dat made a sparse file of 4 GB, shown by the hall of fame: the same against the
#     painted scores.dat; and scores.dat as a name followed by 1 GB of blanks (written out: a
#     hole reads as zero bytes), which the reader gives up on after a few thousand.
#  3. tqintro1.pcx as 25, 50 and 100 MB of empty runs (192 0, which store nothing; the reader
#     decodes them to the end of the file): the time per MB, which must not grow with the size,
#     beside the time cat takes to read the same file, and the memory, which must not grow.
#
# Each time is the least of RUNS runs (default 5), which leaves out what other work on a shared
# machine adds; each memory figure is their median. Prints each against its goal: a huge file
# loads in under 0.1 s more than a normal one and with under 1 MB more memory. Installs GNU time
# when it is missing, as the set-up script installs everything else; builds first with
# `make build` (BUILD names another build folder; BOUNDS_BUILD=0 measures the build as it
# stands). The temp folder is removed at the end, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
runs=${RUNS:-5}

bash tools/install-deps.sh time
if [ "${BOUNDS_BUILD:-1}" != 0 ]; then make --no-print-directory build BUILD="$build" >/dev/null; fi
replay=$(cd "$build" && pwd)/lightrecall-replay
painted=$(cd "$build/data" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/lightrecall-bounds.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/data"
cp "$painted"/*.pcx "$painted"/scores.dat "$tmp/data/"
cp "$painted/tqintro1.pcx" "$tmp/tqintro1.pcx"

# The first picture is up at about 600 ms; the hall of fame opens at 8 s (two pages turned with
# keys, HALL OF FAME clicked on the main menu).
printf 'until 1000\n' >"$tmp/intro.script"
printf 'at 2000 key a\nat 4000 key a\nat 7900 click 318 150\nuntil 8100\n' >"$tmp/fame.script"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { sort -n | head -n 1; }

# One figure pair for a script on the folder as it stands: "SECONDS MAX_RSS_KB", the least time
# and the median memory of the runs.
measure() {
    local script=$1 i t0 t1
    : >"$tmp/times"
    : >"$tmp/rss"
    for i in $(seq "$runs"); do
        t0=$(date +%s%N)
        /usr/bin/time -f %M -o "$tmp/rss.one" "$replay" --data "$tmp/data" "$script" >/dev/null
        t1=$(date +%s%N)
        echo $(( t1 - t0 )) >>"$tmp/times"
        cat "$tmp/rss.one" >>"$tmp/rss"
    done
    echo "$(least <"$tmp/times" | awk '{ printf "%.4f", $1 / 1e9 }') $(median <"$tmp/rss")"
}

verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v + 0 < g + 0) ? "ok" : "MISSED" }'; }

# A huge file against the normal one: the extra time and memory, against their goals.
compare() {  # label normal_figures huge_figures
    local extra_s extra_kb
    read -r normal_s normal_kb <<<"$2"
    read -r huge_s huge_kb <<<"$3"
    extra_s=$(awk -v a="$huge_s" -v b="$normal_s" 'BEGIN { printf "%.4f", a - b }')
    extra_kb=$((huge_kb - normal_kb))
    printf '  %-44s %8s s %8s KB\n' "$1, normal file" "$normal_s" "$normal_kb"
    printf '  %-44s %8s s %8s KB\n' "$1, huge file" "$huge_s" "$huge_kb"
    printf '  %-44s %8s s %8s KB   goal < 0.1 s, < 1024 KB: %s, %s\n' "  more than normal" \
        "$extra_s" "$extra_kb" "$(verdict "$extra_s" 0.1)" "$(verdict "$extra_kb" 1024)"
}

echo "Huge files on the replay tool ($runs runs each: the least time of the whole run, the median of its largest resident memory)"

# One of the folder's files made a sparse file of SIZE (all of it a hole): the run on it
# against the run on the painted file.
sparse_case() {  # label script file size
    local normal huge
    normal=$(measure "$2")
    rm "$tmp/data/$3"
    truncate -s "$4" "$tmp/data/$3"
    huge=$(measure "$2")
    compare "$1" "$normal" "$huge"
    cp "$painted/$3" "$tmp/data/$3"
}

sparse_case "tqintro1.pcx at start-up" "$tmp/intro.script" tqintro1.pcx 6G
sparse_case "scores.dat on the hall of fame" "$tmp/fame.script" scores.dat 4G

# A name, then 1 GB of blanks where its numbers should be.
normal=$(measure "$tmp/fame.script")
head -c 1048576 /dev/zero | tr '\0' ' ' >"$tmp/blanks"
printf '%-24s' "Mo" >"$tmp/data/scores.dat"
for _ in $(seq 1024); do cat "$tmp/blanks"; done >>"$tmp/data/scores.dat"
rm "$tmp/blanks"
huge=$(measure "$tmp/fame.script")
compare "scores.dat, 1 GB of blanks" "$normal" "$huge"
cp "$painted/scores.dat" "$tmp/data/scores.dat"

# Empty runs: the picture's header, then 192 0 to the end of the file, in a folder of its own
# for each size. The painted picture and the three sizes are run in turn, RUNS rounds, so that
# a slower spell of the machine falls on all of them alike.
echo
echo "tqintro1.pcx as a stream of empty runs (decoded to the end of the file)"
sizes="0 25 50 100"
head -c 128 "$tmp/tqintro1.pcx" >"$tmp/runs"
printf '\300\000' >"$tmp/pair"
for _ in $(seq 27); do cat "$tmp/pair" "$tmp/pair" >"$tmp/pair2" && mv "$tmp/pair2" "$tmp/pair"; done
cat "$tmp/pair" >>"$tmp/runs"
rm "$tmp/pair"
for mb in $sizes; do
    mkdir "$tmp/runs$mb"
    cp "$tmp/data"/* "$tmp/runs$mb/"
    [ "$mb" -eq 0 ] || head -c $((mb * 1048576)) "$tmp/runs" >"$tmp/runs$mb/tqintro1.pcx"
    : >"$tmp/times$mb"
    : >"$tmp/rss$mb"
    : >"$tmp/cat$mb"
done
rm "$tmp/runs"
# Written out before they are read, so that no write-back runs beside the reads.
sync "$tmp"/runs*/tqintro1.pcx
for _ in $(seq "$runs"); do
    for mb in $sizes; do
        t0=$(date +%s%N)
        /usr/bin/time -f %M -o "$tmp/rss.one" "$replay" --data "$tmp/runs$mb" "$tmp/intro.script" >/dev/null
        t1=$(date +%s%N)
        echo $((t1 - t0)) >>"$tmp/times$mb"
        cat "$tmp/rss.one" >>"$tmp/rss$mb"
        t0=$(date +%s%N)
        cat "$tmp/runs$mb/tqintro1.pcx" >/dev/null
        t1=$(date +%s%N)
        echo $((t1 - t0)) >>"$tmp/cat$mb"
    done
done
normal_ns=$(least <"$tmp/times0")
normal_kb=$(median <"$tmp/rss0")
printf '  %-12s %10s %12s %14s %12s\n' "size" "load" "per MB" "cat, per MB" "memory"
per_mb_figures=""
worst_kb=0
for mb in 25 50 100; do
    load=$(least <"$tmp/times$mb" | awk -v n="$normal_ns" '{ printf "%.4f", ($1 - n) / 1e9 }')
    per_mb=$(awk -v l="$load" -v m="$mb" 'BEGIN { printf "%.2f", l / m * 1000 }')
    cat_per_mb=$(least <"$tmp/cat$mb" | awk -v m="$mb" '{ printf "%.2f", $1 / 1e6 / m }')
    kb=$(( $(median <"$tmp/rss$mb") - normal_kb ))
    printf '  %-12s %8s s %9s ms %11s ms %+9d KB\n' "$mb MB" "$load" "$per_mb" "$cat_per_mb" "$kb"
    per_mb_figures="$per_mb_figures $per_mb"
    [ "$kb" -gt "$worst_kb" ] && worst_kb=$kb
done
spread=$(echo "$per_mb_figures" | tr ' ' '\n' | awk 'NF { if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 } END { printf "%.2f", max / min }')
printf '  %-44s %8s x   goal < 1.5 (time proportional to the size): %s\n' "largest per-MB time over the smallest" "$spread" "$(verdict "$spread" 1.5)"
printf '  %-44s %8s KB  goal < 1024 KB (memory does not grow): %s\n' "most memory more than the normal file" "$worst_kb" "$(verdict "$worst_kb" 1024)"
