#!/bin/sh
# Builds the fuzz targets and runs each for a given time or number of inputs:
#   fuzz/run.sh [-t SECONDS | -n RUNS] [-j JOBS] [-m] [TARGET ...]
# -t  seconds per target (default 60); -n  inputs per target instead;
# -j  run JOBS processes of each target side by side, sharing one work
#     corpus (-n is then split between them, -t applies to each);
# -m  afterwards merge what was found into the committed corpus (minimised).
# With no TARGET every target runs, one after the other. New inputs go to
# build-fuzz/work/<target>; the figures libFuzzer prints end each log in
# build-fuzz/logs/<target>.log and are summed up at the end.
set -e
cd "$(dirname "$0")/.."
limit="-max_total_time=60"
merge=0
jobs=1
runs=
while getopts "t:n:j:m" opt; do
    case $opt in
    t) limit="-max_total_time=$OPTARG" ;;
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    m) merge=1 ;;
    *) echo "usage: fuzz/run.sh [-t SECONDS | -n RUNS] [-j JOBS] [-m] [TARGET ...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
case $jobs in
'' | *[!0-9]* | 0) echo "fuzz/run.sh: -j wants a number of jobs, got '$jobs'" >&2; exit 2 ;;
esac
if [ -n "$runs" ]; then
    case $runs in
    '' | *[!0-9]*) echo "fuzz/run.sh: -n wants a number of inputs, got '$runs'" >&2; exit 2 ;;
    esac
    limit="-runs=$(((runs + jobs - 1) / jobs))"
fi
build=build-fuzz
if [ ! -f $build/CMakeCache.txt ]; then
    cmake -S fuzz -B $build -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
fi
cmake --build $build -j2 >/dev/null
targets="$*"
[ -n "$targets" ] || targets=$(cd fuzz/targets && ls *.cpp | sed 's/\.cpp$//')
mkdir -p $build/logs $build/artifacts
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for t in $targets; do
    work=$build/work/$t
    mkdir -p "$work"
    set -- $limit -timeout=10 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=$build/artifacts/$t-
    [ -f fuzz/dict/$t.dict ] && set -- "$@" -dict=fuzz/dict/$t.dict
    case $t in
    levels | module | wav | pack_entry) set -- "$@" -max_len=4096 ;;
    script | settings | error_output | preferences) set -- "$@" -max_len=512 ;;
    high_scores) set -- "$@" -max_len=1024 ;;
    save) set -- "$@" -max_len=4096 ;;
    esac
    echo "== $t: $* (jobs: $jobs)"
    if [ "$jobs" = 1 ]; then
        if ! $build/fuzz_$t "$@" "$work" fuzz/corpus/$t >$build/logs/$t.log 2>&1; then
            echo "   FINDING: see $build/logs/$t.log and $build/artifacts/"
            status=1
        fi
        grep -E '^Done|stat::number_of_executed_units|stat::peak_rss_mb' $build/logs/$t.log | sed 's/^/   /'
    else
        pids=
        i=1
        while [ $i -le "$jobs" ]; do
            $build/fuzz_$t "$@" "$work" fuzz/corpus/$t >$build/logs/$t.$i.log 2>&1 &
            pids="$pids $!"
            i=$((i + 1))
        done
        i=1
        for pid in $pids; do
            if ! wait $pid; then
                echo "   FINDING in job $i: see $build/logs/$t.$i.log and $build/artifacts/"
                status=1
            fi
            i=$((i + 1))
        done
        cat $build/logs/$t.[0-9]*.log | awk '
            /^stat::number_of_executed_units/ { runs += $2 }
            /^stat::peak_rss_mb/ { if ($2 > rss) rss = $2 }
            /^Done/ { if ($5 + 0 > secs) secs = $5 + 0 }
            END { printf "   %d jobs: %d inputs in all, longest job %d s, peak rss %d MB per job\n", '"$jobs"', runs, secs, rss }'
    fi
    if [ $merge = 1 ]; then
        mkdir -p $build/merged/$t
        $build/fuzz_$t -merge=1 -close_fd_mask=3 $build/merged/$t fuzz/corpus/$t "$work" >/dev/null 2>&1
        rm -f fuzz/corpus/$t/*
        cp $build/merged/$t/* fuzz/corpus/$t/
        rm -rf $build/merged/$t
        echo "   corpus: $(ls fuzz/corpus/$t | wc -l) files, $(cat fuzz/corpus/$t/* | wc -c) bytes"
    fi
done
exit $status
