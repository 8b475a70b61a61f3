#!/usr/bin/env bash
# Drives Kalvor through its regression channel from a shell: starts Kalvor inside the private test
# session (Xvfb, openbox, its own D-Bus session bus) with KALVOR_REGRESSION_CONTROL=1, sends each
# command with `gdbus emit`, waits for the state snapshot to be rewritten and prints it, then
# quits Kalvor.
#
#   scripts/regression.sh toggleExpanded
#   scripts/regression.sh toggleExpanded captureClipboardRegression title=open-island
#   scripts/regression.sh moveClipboardSelection delta=2 prepareLiveLayoutRegression media=false
#
# A word without "=" is a command; the key=value words after it are its parameters (whole numbers
# are sent as integers, decimals as doubles, true/false as booleans, anything else as text).
# Kalvor runs with a throw-away HOME (printed at the end) unless KALVOR_REGRESSION_HOME names one;
# captures go to $HOME/.local/share/Kalvor/regression-captures unless KALVOR_REGRESSION_CAPTURE_DIR
# says otherwise. KALVOR_BUILD_DIR picks the build (default build/release, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  build_dir=${KALVOR_BUILD_DIR:-build/release}
  if [ ! -x "$build_dir/src/app/kalvor" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null
    cmake --build "$build_dir" --target kalvor
  fi
  export KALVOR_EXECUTABLE="$PWD/$build_dir/src/app/kalvor"
  exec scripts/test-session.sh "$0" "$@"
fi

[ $# -gt 0 ] || { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
home=${KALVOR_REGRESSION_HOME:-$(mktemp -d /tmp/kalvor-regression.XXXXXX)}
state="$home/.local/share/Kalvor/regression-state.json"
log="$home/kalvor.log"

HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  KALVOR_REGRESSION_CONTROL=1 QT_QPA_PLATFORM=xcb "${KALVOR_EXECUTABLE:?}" > "$log" 2>&1 &
kalvor_pid=$!
trap 'kill "$kalvor_pid" 2>/dev/null || true; wait "$kalvor_pid" 2>/dev/null || true' EXIT

stamp() { [ -f "$state" ] && sed -n 's/.*"updatedAt":\([0-9.e+]*\).*/\1/p' "$state" || true; }
show() { if command -v python3 > /dev/null; then python3 -m json.tool --sort-keys "$state"; else cat "$state"; echo; fi; }
wait_for_change() { # $1: previous stamp; up to 10 s
  for _ in $(seq 200); do
    kill -0 "$kalvor_pid" 2>/dev/null || { echo "regression: Kalvor exited; its log:"; cat "$log"; exit 1; }
    [ -n "$(stamp)" ] && [ "$(stamp)" != "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

wait_for_change "" || { echo "regression: no snapshot after 10 s; Kalvor's log:"; cat "$log"; exit 1; }
echo "== launched"; show

gvariant() { # key=value -> 'key': <value>
  local key=${1%%=*} value=${1#*=}
  if [[ $value =~ ^-?[0-9]+$ ]]; then printf "'%s': <%s>" "$key" "$value"
  elif [[ $value =~ ^-?[0-9]*\.[0-9]+$ ]]; then printf "'%s': <double %s>" "$key" "$value"
  elif [[ $value == true || $value == false ]]; then printf "'%s': <%s>" "$key" "$value"
  else value=${value//\\/\\\\}; value=${value//\'/\\\'}; printf "'%s': <'%s'>" "$key" "$value"; fi
}

send() { # command [key=value...]
  local command=$1 dict="'command': <'$1'>" before
  shift
  for parameter in "$@"; do dict="$dict, $(gvariant "$parameter")"; done
  before=$(stamp)
  if [ "$command" = captureClipboardRegression ]; then # a capture leaves the snapshot alone
    local label=capture
    for parameter in "$@"; do [[ $parameter == title=* ]] && label=${parameter#title=}; done
    local shot="${KALVOR_REGRESSION_CAPTURE_DIR:-$home/.local/share/Kalvor/regression-captures}/${label//\//-}.png"
    rm -f "$shot"
    gdbus emit --session --object-path /kalvor/regression --signal kalvor.regression.command "{$dict}"
    for _ in $(seq 100); do [ -s "$shot" ] && break; sleep 0.05; done
    if [ -s "$shot" ]; then echo "== {$dict}: $shot"; else echo "== {$dict}: no capture (see the log)"; fi
    return 0
  fi
  gdbus emit --session --object-path /kalvor/regression --signal kalvor.regression.command "{$dict}"
  if wait_for_change "$before"; then echo "== {$dict}"; show
  else echo "== {$dict}: the snapshot was not rewritten (a capture, or a command that was refused)"; fi
}

words=("$@")
i=0
while [ $i -lt ${#words[@]} ]; do
  command=${words[$i]}
  parameters=()
  i=$((i + 1))
  while [ $i -lt ${#words[@]} ] && [[ ${words[$i]} == *=* ]]; do parameters+=("${words[$i]}"); i=$((i + 1)); done
  send "$command" "${parameters[@]}"
done
echo "== home: $home (log: $log)"
