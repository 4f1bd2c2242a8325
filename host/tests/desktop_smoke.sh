#!/usr/bin/env bash
# shellcheck disable=SC2317  # the functions below run through check
# Desktop smoke test: the real caravell in an Xvfb window. It must show the UI
# (READY and a screenshot that is more than one colour), hand a second start
# over to the running one, and stop cleanly on SIGTERM.
# CARAVELL_BUILD_DIR picks another build directory (default: build/).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${CARAVELL_BUILD_DIR:-$root/build}

if [ -z "${CARAVELL_SMOKE_IN_XVFB:-}" ]; then
  CARAVELL_SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

# WebEngine as root under Xvfb: no sandbox, no GPU. The shipped app keeps both.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"

bin=$build/bin/caravell
shot=$build/artifacts/desktop-smoke.png
data=$(mktemp -d "${TMPDIR:-/tmp}/caravell-smoke.XXXXXX")
out=$data.out
first=""
passed=0
failed=0

cleanup() {
  [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
  rm -rf "$data" "$out"
}
trap cleanup EXIT

check() {
  local name=$1; shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok - $name"
  else
    failed=$((failed + 1)); echo "FAILED - $name"
  fi
}

finish() {
  if [ "$failed" -gt 0 ] && [ -f "$out" ]; then
    echo "----- output of the first caravell -----"
    tail -n 40 "$out"
  fi
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# Waits up to $2 seconds for a line starting with $1 in the first program's output.
wait_for_line() {
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -q "^$1" "$out" && return 0
    kill -0 "$first" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# caravell processes (not their web engine helpers) running on our data directory.
instances() {
  local n=0 pid
  for pid in $(pgrep -x caravell); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--data-dir $data " && n=$((n + 1))
  done
  echo "$n"
}

shot_has_content() {
  [ -s "$shot" ] && [ "$(identify -format '%k' "$shot" 2>/dev/null || echo 0)" -gt 1 ]
}

first_exits_cleanly() {
  kill -TERM "$first" 2>/dev/null || return 1
  local deadline=$((SECONDS + 20))
  while kill -0 "$first" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  kill -0 "$first" 2>/dev/null && return 1
  wait "$first"
  local rc=$?
  first=""
  [ "$rc" -eq 0 ]
}

check "caravell is built" test -x "$bin"
[ "$failed" -eq 0 ] || finish

mkdir -p "$(dirname "$shot")"
rm -f "$shot"
"$bin" --data-dir "$data" --screenshot "$shot" >"$out" 2>&1 &
first=$!

check "the page says READY" wait_for_line READY 60
[ "$failed" -eq 0 ] || finish
check "a screenshot is written" wait_for_line "SCREENSHOT " 30
check "the screenshot is not one flat colour" shot_has_content

second_out=$(timeout 20 "$bin" --data-dir "$data" 2>&1)
second_rc=$?
check "a second start exits 0" test "$second_rc" -eq 0
check "the second start says so" grep -q "already running" <<<"$second_out"
check "exactly one caravell remains" test "$(instances)" -eq 1
check "the first one came forward" wait_for_line ".*Rejected duplicate app instance; focused existing main window" 10

check "SIGTERM ends the first one with 0" first_exits_cleanly

finish
