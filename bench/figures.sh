# shellcheck shell=bash
# Sourced by the idle benches (bench/idle.sh, bench/windows_idle.sh): what they read of a
# process from /proc, and how they keep and show their figures. The figures go to files in
# $tmp, which the bench makes.
# shellcheck disable=SC2154 # tmp is the bench's

# Each figure of each program goes to a file of its own, one value a line.
note() { echo "$3" >>"$tmp/fig.$1.$2"; }  # program figure value

# "tid cpu_ns switches" for every thread of a process.
task_sample() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" 'FNR == 1 && FILENAME ~ /schedstat$/ { ns = $1 }
            /^(non)?voluntary_ctxt_switches:/ { sw += $2 }
            END { print tid, ns + 0, sw + 0 }' "$t/schedstat" "$t/status" 2>/dev/null || true
    done
}
# From two samples over s seconds: "cpu_percent wakeups_per_s main_thread_wakeups_per_s".
task_delta() {  # start end pid seconds
    awk -v pid="$3" -v s="$4" 'NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
        { d = $3 - sw[$1]; cpu += $2 - ns[$1]; wk += d; if ($1 == pid) main += d }
        END { printf "%.3f %.1f %.1f\n", cpu / 1e9 / s * 100, wk / s, main / s }' "$1" "$2"
}
status_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
now_s() { echo "${EPOCHREALTIME/,/.}"; }

stats() {  # file: "min median max count", or "- - - 0"
    if [ ! -s "$1" ]; then echo "- - - 0"; return; fi
    sort -g "$1" | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print v[1], m, v[NR], NR }'
}
# A figure as "median unit (min-max)", the range left out when there is none.
shown() {  # stats unit
    awk -v s="$1" -v u="$2" '
        function f(v) { return v == "-" ? v : v == int(v) ? sprintf("%d", v) : v >= 100 ? sprintf("%.0f", v) : v >= 10 ? sprintf("%.1f", v) : v >= 1 ? sprintf("%.2f", v) : sprintf("%.3f", v) }
        BEGIN { split(s, v, " "); out = f(v[2]) (u == "" ? "" : " " u)
                if (v[4] > 1 && v[1] != v[3]) out = out " (" f(v[1]) "-" f(v[3]) ")"; print out }'
}

# What a running program is made of: its threads, its resident memory in MB, and (once for each
# program) the renderer its timing log names.
note_process() {  # who pid log
    note "$1" threads "$(status_field "$2" Threads)"
    note "$1" rss "$(awk -v k="$(status_field "$2" VmRSS)" 'BEGIN { printf "%.1f", k / 1024 }')"
    [ -f "$tmp/renderer.$1" ] || awk '$2 == "renderer" { print $3; exit }' "$3" >"$tmp/renderer.$1"
}
# The presents a second in a part of a timing log that spans s seconds.
note_presents() {  # who seconds log
    note "$1" presents "$(awk -v s="$2" '$2 == "present" { n++ } END { printf "%.1f", n / s }' "$3")"
}
# The ratio of two figures' medians ("2.50x"), from their stats; "-" without one.
ratio_of() {  # stats_a stats_b
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ");
        if (y[2] + 0 > 0 && x[2] != "-") printf "%.2fx", x[2] / y[2]; else print "-" }'
}
