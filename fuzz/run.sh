#!/bin/sh
# Builds the fuzz targets and runs each for a given time or number of inputs:
#   fuzz/run.sh [-t SECONDS | -n RUNS] [-m] [TARGET ...]
# -t  seconds per target (default 60); -n  inputs per target instead;
# -m  afterwards merge what was found into the committed corpus (minimised).
# With no TARGET every target runs, one after the other. New inputs go to
# build-fuzz/work/<target>; the figures libFuzzer prints end each log in
# build-fuzz/logs/<target>.log and are summed up at the end.
set -e
cd "$(dirname "$0")/.."
limit="-max_total_time=60"
merge=0
while getopts "t:n:m" opt; do
    case $opt in
    t) limit="-max_total_time=$OPTARG" ;;
    n) limit="-runs=$OPTARG" ;;
    m) merge=1 ;;
    *) echo "usage: fuzz/run.sh [-t SECONDS | -n RUNS] [-m] [TARGET ...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=build-fuzz
if [ ! -f $build/CMakeCache.txt ]; then
    cmake -S fuzz -B $build -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
fi
cmake --build $build -j2 >/dev/null
targets="$*"
[ -n "$targets" ] || targets=$(cd fuzz/targets && ls *.cpp | sed 's/\.cpp$//')
mkdir -p $build/logs $build/artifacts
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
status=0
for t in $targets; do
    work=$build/work/$t
    mkdir -p "$work"
    set -- $limit -timeout=10 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=$build/artifacts/$t-
    [ -f fuzz/dict/$t.dict ] && set -- "$@" -dict=fuzz/dict/$t.dict
    case $t in
    levels | module | wav | pack_entry) set -- "$@" -max_len=4096 ;;
    script | settings) set -- "$@" -max_len=512 ;;
    save) set -- "$@" -max_len=4096 ;;
    esac
    echo "== $t: $*"
    if ! $build/fuzz_$t "$@" "$work" fuzz/corpus/$t >$build/logs/$t.log 2>&1; then
        echo "   FINDING: see $build/logs/$t.log and $build/artifacts/"
        status=1
    fi
    grep -E '^Done|stat::number_of_executed_units|stat::peak_rss_mb' $build/logs/$t.log | sed 's/^/   /'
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
