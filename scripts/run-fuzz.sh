#!/bin/sh
# A short fuzz run of every target, seeded from fuzz/corpus, when clang is
# here (libFuzzer comes with it): QUILLO_FUZZ_SECONDS each (10 by default).
# New inputs go to build-fuzz/corpus, never into the committed seeds; a
# finding is left in build-fuzz/findings and fails the run.
set -e
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
    echo "run-fuzz: no clang++ here, fuzzing skipped"
    exit 0
fi
seconds=${QUILLO_FUZZ_SECONDS:-10}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLO_FUZZ=ON -DQUILLO_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
mkdir -p build-fuzz/findings
for source in fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    work=build-fuzz/corpus/$target
    mkdir -p "$work"
    cp fuzz/corpus/"$target"/* "$work"/
    dictionary=
    case $target in
        fuzz_telnet_line) dictionary=-dict=fuzz/telnet_line.dict ;;
        fuzz_callinfo_bbs|fuzz_chain_txt|fuzz_door32_sys|fuzz_dorinfo_def|fuzz_gtuser_bbs|\
        fuzz_sfdoors_dat|fuzz_userinfo_dat) dictionary=-dict=fuzz/text_drop_files.dict ;;
    esac
    echo "run-fuzz: $target for $seconds s"
    build-fuzz/"$target" -max_total_time="$seconds" -print_final_stats=0 \
        -artifact_prefix=build-fuzz/findings/"$target"- $dictionary "$work" \
        >build-fuzz/"$target".log 2>&1 || {
        tail -40 build-fuzz/"$target".log
        echo "run-fuzz: $target found a fault (build-fuzz/findings)"
        exit 1
    }
done
echo "run-fuzz: no findings"
