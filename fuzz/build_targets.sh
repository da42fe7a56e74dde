#!/bin/sh
# Builds the fuzz targets with clang in their own build folder and writes their seed corpora: for
# make fuzz, and as the first step of the tests that run the seeds, so that an ordinary build of
# the game leaves them alone.
# Usage: build_targets.sh CMAKE CLANGXX BUILD_DIR WARNINGS_AS_ERRORS(ON|OFF)
cmake="$1"; cxx="$2"; build="$3"; werror="$4"
here=$(cd "$(dirname "$0")" && pwd) || exit 1
"$cmake" -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null || exit 1
"$cmake" --build "$build" -j 4 || exit 1
exec "$build/fuzz_seeds" "$build/seeds"
