#!/bin/sh
# Every test's name as ctest prints it in a log: a parameterised test goes by its case's name or
# number, not by its parameter printed as bytes, which ran log lines to hundreds of characters.
# Usage: check_test_names.sh CTEST BUILD_DIR
ctest="$1"; build="$2"
names=$(cd "$build" && "$ctest" -N) || { echo "ctest -N failed"; exit 1; }
bad=$(printf '%s\n' "$names" | grep -E '^ +Test +#[0-9]+: ' | grep -E 'GetParam|TypeParam| # ')
if [ -n "$bad" ]; then
    echo "test names that carry a printed parameter:"
    printf '%s\n' "$bad" | cut -c1-200
    exit 1
fi
count=$(printf '%s\n' "$names" | grep -cE '^ +Test +#[0-9]+: ')
[ "$count" -gt 0 ] || { echo "ctest -N lists no tests"; exit 1; }
