#!/usr/bin/env bash
# Installs what is missing, builds, starts the local classroom service on
# loopback and runs VelaLive against its demo room. The service stops when
# the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Only the program, its libraries and the plug-in: scripts/test.sh builds
# the tests and benchmarks.
scripts/build.sh VelaLive Mevoz
. scripts/env.sh
. scripts/local-service.sh
build_dir="${VELA_BUILD_DIR:-build}"
program="$build_dir/bin/VelaLive"

# The demo room opens in a layout with the classroom panel (VELA_LAYOUT, 1 to
# 6, picks another), and a few simulated viewers join it, chat, ask and answer.
vela_service_options=(--layout "demo-room=${VELA_LAYOUT:-2}" --demo-viewers demo-room)
log=$(mktemp)
service_pid=""
# The service may have ended or been replaced meanwhile: that is no failure
# of the script, whose status stays its own.
trap '[ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true; wait; rm -f "$log"' EXIT
if ! vela_start_service "${VELA_SERVICE_PORT:-18640}" "$log"; then
  cat "$log"
  exit 1
fi
echo "local classroom service: $(head -n 1 "$log")"
url="${VELALIVE_LAUNCH_URL:-velalive://teacher01/demo-room/Demo%2520Teacher/demo}"
room=$(vela_launch_room "$url")
# The ingest nodes pass the broadcast on to a loopback RTMP server (nginx).
rtmp=$(awk '/^rtmp / {print $2}' "$log")
[ -n "$rtmp" ] && echo "watch the broadcast once live: ffplay rtmp://$rtmp/live/$room"
request=$(vela_viewer_request "$service_address" "$room")
[ -n "$request" ] && echo "with co-hosting open, let a viewer ask to co-host: $request"
echo "a viewer's page for a browser: $service_address/viewer?room=$room&user=guest1&name=Guest&password=${url##*/}"

if [ ! -x "$program" ]; then
  echo "VelaLive is not built yet; the service keeps running at $service_address until Ctrl+C."
  wait $service_pid
  exit 0
fi

vela_point_program_at "$service_address"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display: running VelaLive under xvfb-run -a"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$url"
else
  "$program" "$url"
fi
