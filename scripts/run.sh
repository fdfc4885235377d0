#!/usr/bin/env bash
# Installs what is missing, builds, starts the local classroom service on
# loopback and runs VelaLive against its demo room. The service stops when
# the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
. scripts/env.sh
build_dir="${VELA_BUILD_DIR:-build}"
program="$build_dir/bin/VelaLive"

log=$(mktemp)
node tools/service/server.js --port "${VELA_SERVICE_PORT:-18640}" \
  --updates tools/service/fixtures/updates >"$log" 2>&1 &
service_pid=$!
trap 'kill $service_pid 2>/dev/null; wait $service_pid 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -q listening "$log" && break
  kill -0 $service_pid 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
address=$(head -n 1 "$log" | awk '{print $2}')
echo "local classroom service: $(head -n 1 "$log")"

if [ ! -x "$program" ]; then
  echo "VelaLive is not built yet; the service keeps running at $address until Ctrl+C."
  wait $service_pid
  exit 0
fi

export VELAENGINE_SERVICE="$address"
export VELALIVE_UPDATE_URL="$address"
export VELALIVE_API_SERVER="$address"
export VELALIVE_DOC_HOST="$address"
export VELALIVE_QUESTIONNAIRE_URL="$address"
export VELALIVE_DOWNLOAD_HOST="$address"
url="${VELALIVE_LAUNCH_URL:-velalive://teacher01/demo-room/Demo%2520Teacher/demo}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display: running VelaLive under xvfb-run -a"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$url"
else
  "$program" "$url"
fi
