# Starting the local classroom service for the run script (sourced, not run).
# Call from the repository's root folder.

# Every service address the program reads, each pointed at the local service.
# A new service address of the program adds its variable here (and in
# tests/support/LocalService.cpp).
vela_service_variables="VELAENGINE_SERVICE VELALIVE_UPDATE_URL VELALIVE_API_SERVER VELALIVE_DOC_HOST
  VELALIVE_QUESTIONNAIRE_URL VELALIVE_DOWNLOAD_HOST VELALIVE_WEB_SERVER VELALIVE_VIEW_SERVER
  VELALIVE_DOC_DELETE_SERVER VELALIVE_DOC_DELETE_SERVER2"

# vela_start_service_on PORT LOG: starts the service on PORT (0: a free one)
# and waits until it listens; sets service_pid and service_address. Fails
# when the service ends first; LOG then says why. The array
# vela_service_options, when set, adds options of tools/service/server.js.
vela_start_service_on() {
  node tools/service/server.js --port "$1" --updates tools/service/fixtures/updates \
    ${vela_service_options[@]+"${vela_service_options[@]}"} >"$2" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    if grep -q '^listening' "$2"; then
      service_address=$(head -n 1 "$2" | awk '{print $2}')
      return 0
    fi
    if ! kill -0 "$service_pid" 2>/dev/null; then
      wait "$service_pid" 2>/dev/null
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# vela_start_service PORT LOG: on PORT, or on free ports when PORT or one of
# the two after it (the ingest nodes') is taken (a second run, another
# program), saying which.
vela_start_service() {
  if vela_start_service_on "$1" "$2"; then
    return 0
  fi
  local taken
  taken=$(grep -o 'EADDRINUSE.*' "$2" | head -n 1 | grep -o '[0-9]*$') || return 1
  echo "port ${taken:-$1} is taken: the local classroom service runs on a free port"
  vela_start_service_on 0 "$2"
}

# vela_launch_room URL: the room a launch URL (velalive://user/room/name/password) opens.
vela_launch_room() {
  local rest=${1#*://}
  rest=${rest#*/}
  echo "${rest%%/*}"
}

# vela_viewer_request ADDRESS ROOM: the request with which a viewer of ROOM
# (its fixture's first student in the room) asks to co-host, sent to the
# service at ADDRESS; nothing for a room without one.
vela_viewer_request() {
  node - "$1" "$2" <<'SCRIPT'
const [address, roomId] = process.argv.slice(2);
const room = require('./tools/service/fixtures/rooms.json').rooms.find((r) => r.id === roomId);
const viewer = room && room.people.find((p) => p.role === 'student' && p.inRoom);
if (viewer) {
  const body = { action: 'request_speak', payload: { viewerId: viewer.id, viewerName: viewer.name, type: 'audiovideo' } };
  const url = `${address}/_test/rooms/${encodeURIComponent(roomId)}/people/${encodeURIComponent(viewer.id)}/send`;
  const quoted = (text) => `'${text.replace(/'/g, "'\\''")}'`;
  console.log(`curl -X POST -H ${quoted('Content-Type: application/json')} -d ${quoted(JSON.stringify(body))} ${quoted(url)}`);
}
SCRIPT
}

# vela_point_program_at ADDRESS: exports every service address variable.
vela_point_program_at() {
  for variable in $vela_service_variables; do
    export "$variable=$1"
  done
}
