#!/usr/bin/env bash
# Drives Kalvor through its regression channel from a shell: starts Kalvor inside the private test
# session (Xvfb, openbox, its own D-Bus session bus) with KALVOR_REGRESSION_CONTROL=1, sends each
# command with `gdbus call` (answered when the command has finished), prints the state snapshot,
# then quits Kalvor.
#
#   scripts/regression.sh toggleExpanded
#   scripts/regression.sh toggleExpanded captureClipboardRegression title=open-island
#   scripts/regression.sh moveClipboardSelection delta=2 prepareLiveLayoutRegression media=false
#
# A word without "=" is a command; the key=value words after it are its parameters (whole numbers
# are sent as integers, decimals as doubles, true/false as booleans, anything else as text).
# Kalvor runs with a throw-away HOME (printed at the end) unless KALVOR_REGRESSION_HOME names one;
# captures go to $HOME/.local/share/Kalvor/regression-captures unless KALVOR_REGRESSION_CAPTURE_DIR
# says otherwise. KALVOR_BUILD_DIR picks the build, relative to the project or absolute (default
# build/release, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  build_dir=${KALVOR_BUILD_DIR:-build/release}
  if [ ! -x "$build_dir/src/app/kalvor" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null
    cmake --build "$build_dir" --target kalvor
  fi
  case $build_dir in
    /*) export KALVOR_EXECUTABLE="$build_dir/src/app/kalvor" ;;
    *) export KALVOR_EXECUTABLE="$PWD/$build_dir/src/app/kalvor" ;;
  esac
  exec scripts/test-session.sh "$PWD/scripts/regression.sh" "$@"
fi

[ $# -gt 0 ] || { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
home=${KALVOR_REGRESSION_HOME:-$(mktemp -d /tmp/kalvor-regression.XXXXXX)}
state="$home/.local/share/Kalvor/regression-state.json"
log="$home/kalvor.log"
rm -f "$state" # a snapshot of an earlier run is never read as this one's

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

call() { # dictionary; prints why when Kalvor refuses the command
  gdbus call --session --dest "kalvor.regression.p$kalvor_pid" --object-path /kalvor/regression \
    --method kalvor.regression.command "$1" > /dev/null
}

send() { # command [key=value...]
  local command=$1 dict="'command': <'$1'>"
  shift
  for parameter in "$@"; do dict="$dict, $(gvariant "$parameter")"; done
  if [ "$command" = captureClipboardRegression ]; then # a capture leaves the snapshot alone
    local label=capture
    for parameter in "$@"; do [[ $parameter == title=* ]] && label=${parameter#title=}; done
    local shot="${KALVOR_REGRESSION_CAPTURE_DIR:-$home/.local/share/Kalvor/regression-captures}/${label//\//-}.png"
    rm -f "$shot"
    if call "{$dict}" && [ -s "$shot" ]; then echo "== {$dict}: $shot"; else echo "== {$dict}: no capture (see the log)"; fi
    return 0
  fi
  if call "{$dict}"; then echo "== {$dict}"; show
  else echo "== {$dict}: refused (see above)"; fi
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
