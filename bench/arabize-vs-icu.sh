#!/usr/bin/env bash
# Whole-process comparison of `arabize` with ICU's u_shapeArabic doing the same read, shape and
# write loop (bench/arabize_icu.cpp) over the benchmarks' 200,000 made-up Arabic words, one a
# line, output into a file. Builds both in a Release folder, checks how many lines agree,
# counts arabize's system calls when strace is there, and times both with hyperfine
# (installed through apt-get when missing).
#   bench/arabize-vs-icu.sh [WORDS]      (default 200000)
set -euo pipefail
cd "$(dirname "$0")/.."
WORDS=${1:-200000}
BUILD=${MIRELUNE_BENCH_BUILD:-build/release}

if ! command -v hyperfine >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends hyperfine >/dev/null
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "${MIRELUNE_JOBS:-4}" --target arabize arabize_icu sample_words >/dev/null

WORK=$(mktemp -d -t mirelune-arabize-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bench/sample_words" "$WORDS" >"$WORK/words.txt"
"$BUILD/tools/arabize" <"$WORK/words.txt" >"$WORK/arabize.txt"
"$BUILD/bench/arabize_icu" <"$WORK/words.txt" >"$WORK/icu.txt"
same=$(paste -d '\n' "$WORK/arabize.txt" "$WORK/icu.txt" | awk 'NR % 2 { a = $0; next } $0 == a { n++ } END { print n + 0 }')
echo "lines written alike: $same of $WORDS"
if command -v strace >/dev/null; then
  strace -c -o "$WORK/calls.txt" -e trace=write,writev "$BUILD/tools/arabize" <"$WORK/words.txt" >/dev/null
  awk '$NF == "write" || $NF == "writev" { print "arabize system calls: " $4 " " $NF }' "$WORK/calls.txt"
fi
/usr/bin/time -f "arabize peak memory: %M kB" "$BUILD/tools/arabize" <"$WORK/words.txt" >/dev/null
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
# Through the shell for the redirections; hyperfine takes the shell's own start off.
hyperfine -w 3 -r "${RUNS:-30}" \
  -n arabize "$BUILD/tools/arabize < $WORK/words.txt > $WORK/out.txt" \
  -n "ICU u_shapeArabic" "$BUILD/bench/arabize_icu < $WORK/words.txt > $WORK/out.txt"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
