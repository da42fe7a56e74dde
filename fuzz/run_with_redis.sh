#!/bin/sh
# Runs a command with a throw-away redis-server on a free loopback port, named to it in
# QD_FUZZ_REDIS, and stops the server afterwards.
# Usage: run_with_redis.sh COMMAND [ARGS...]
command -v redis-server >/dev/null || { echo "run_with_redis.sh: redis-server is not installed" >&2; exit 1; }
i=0
while [ $i -lt 20 ]; do
  port=$(( 20000 + ($$ * 7 + i * 131) % 40000 ))
  redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --loglevel warning >/dev/null 2>&1 &
  pid=$!
  n=0
  while [ $n -lt 100 ] && ! redis-cli -p "$port" ping >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02; n=$((n + 1))
  done
  # Ours, not another server that already had the port.
  if kill -0 "$pid" 2>/dev/null && redis-cli -p "$port" ping >/dev/null 2>&1; then
    QD_FUZZ_REDIS="127.0.0.1:$port" "$@"
    status=$?
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    exit $status
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  i=$((i + 1))
done
echo "run_with_redis.sh: no redis-server would start" >&2
exit 1
