#!/bin/sh
# The set-up's two sets: `make run` installs the run set on a player's machine, so it holds
# nothing that only the tests, benchmarks, fuzz targets or checks use (a compiler of their own, a
# test library, an X server, a database left running as a service), and `make test` installs the
# test set, which builds the game too and holds every such tool.
# Usage: check_sets.sh SOURCE_DIR
setup="$1/scripts/setup"
run=$("$setup" --list run) || { echo "scripts/setup --list run failed"; exit 1; }
test=$("$setup" --list test) || { echo "scripts/setup --list test failed"; exit 1; }
[ -n "$run" ] || { echo "the run set is empty"; exit 1; }

# Patterns, so that a later version's name (clang-16, libllvm17) is caught as well.
test_only='^(clang.*|libclang.*|llvm.*|libllvm.*|libfuzzer.*|libgtest.*|libgmock.*|googletest|libbenchmark.*|redis.*|xvfb|xauth)$'
status=0
for p in $run; do
    if echo "$p" | grep -Eq "$test_only"; then
        echo "the run set holds $p, which only the tests need"
        status=1
    fi
done
for p in $run; do
    echo "$test" | grep -qx "$p" || { echo "the test set lacks $p, which the game builds with"; status=1; }
done
for p in libgtest-dev libgmock-dev libbenchmark-dev redis-server clang libclang-rt-dev clang-tidy clang-format xvfb; do
    echo "$test" | grep -qx "$p" || { echo "the test set lacks $p"; status=1; }
done
for bad in "" "--list" "--list all" "everything"; do
    # shellcheck disable=SC2086
    "$setup" $bad >/dev/null 2>&1
    [ $? -eq 2 ] || { echo "scripts/setup $bad does not stop with exit code 2"; status=1; }
done
exit $status
