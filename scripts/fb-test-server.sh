#!/usr/bin/env bash
# A private Firebird server for the tests: its own configuration root, security database, lock
# directory and databases under DIR, listening on 127.0.0.1:PORT only. The system's server, its
# port and its configuration are left alone.
#
#   fb-test-server.sh start DIR PORT   starts it (nothing to do when it already runs on PORT)
#   fb-test-server.sh stop DIR         stops it by its process id and waits until it is gone
#
# SYSDBA's password is QUILLON_TEST_FB_PASSWORD when set, else the program's default setting
# (db/quillon.conf.default). Databases go under DIR/db; a fresh start empties it.
# Run as root, the server runs as user firebird and owns its files; otherwise as the caller.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SERVER=/usr/sbin/firebird
SYSTEM_PLUGINS_CONF=/etc/firebird/3.0/plugins.conf
SECURITY_SQL=/usr/share/firebird/3.0/security.sql

die() {
  echo "fb-test-server: $*" >&2
  exit 1
}

usage() {
  die "usage: $0 start DIR PORT | stop DIR"
}

# The installed engine's own directory (intl modules), whatever the architecture.
engine_dir() {
  local d
  for d in /usr/lib/*/firebird/3.0; do
    if [ -d "$d/intl" ]; then
      echo "$d"
      return
    fi
  done
  die "no Firebird 3.0 engine found (install firebird3.0-server-core)"
}

# The process id recorded in DIR, when that process is still our server.
running_pid() {
  local dir=$1 pid
  [ -f "$dir/fb.pid" ] || return 1
  pid=$(cat "$dir/fb.pid" 2>/dev/null) || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$SERVER" ] || return 1
  echo "$pid"
}

port_answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

password() {
  if [ -n "${QUILLON_TEST_FB_PASSWORD:-}" ]; then
    printf '%s' "$QUILLON_TEST_FB_PASSWORD"
    return
  fi
  local conf="$ROOT/db/quillon.conf.default" value
  [ -f "$conf" ] || die "missing $conf"
  value=$(sed -n 's/^[[:space:]]*password[[:space:]]*=[[:space:]]*//p' "$conf" | head -n 1 | sed 's/[[:space:]]*$//')
  [ -n "$value" ] || die "no password= line in $conf"
  printf '%s' "$value"
}

# isql-fb on the root's security database, embedded (the server must be down).
embedded_isql() {
  local dir=$1
  shift
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" ISC_USER=SYSDBA ISC_PASSWORD= isql-fb -q -b "$@"
}

make_root() {
  local dir=$1 port=$2 pass engine
  engine=$(engine_dir)
  mkdir -p "$dir"
  rm -rf "$dir/lock" "$dir/db" "$dir/intl" "$dir/security3.fdb" "$dir/fb.pid"
  mkdir -p "$dir/lock" "$dir/db"
  cat >"$dir/firebird.conf" <<EOF
# Private test server; written by scripts/fb-test-server.sh.
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
EOF
  cp "$SYSTEM_PLUGINS_CONF" "$dir/plugins.conf"
  : >"$dir/databases.conf"
  # The engine looks for its character set modules under the root.
  ln -s "$engine/intl" "$dir/intl"

  embedded_isql "$dir" <<<"CREATE DATABASE '$dir/security3.fdb';" >/dev/null
  embedded_isql "$dir" -i "$SECURITY_SQL" "$dir/security3.fdb" >/dev/null
  pass=$(password)
  embedded_isql "$dir" "$dir/security3.fdb" >/dev/null <<EOF
CREATE OR ALTER USER SYSDBA PASSWORD '${pass//\'/\'\'}';
COMMIT;
EOF
  echo "$port" >"$dir/port"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R firebird:firebird "$dir/lock" "$dir/db" "$dir/security3.fdb"
  fi
}

start() {
  local dir=$1 port=$2 pid i
  [[ "$port" =~ ^[0-9]+$ ]] || die "bad port: $port"
  [ -x "$SERVER" ] || die "$SERVER not found (install firebird3.0-server)"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if running_pid "$dir" >/dev/null; then
    if [ "$(cat "$dir/port" 2>/dev/null)" = "$port" ]; then
      return 0
    fi
    stop "$dir"
  fi
  port_answers "$port" && die "port $port is already in use"
  make_root "$dir" "$port"

  local chuid=()
  if [ "$(id -u)" -eq 0 ]; then
    chuid=(--chuid firebird:firebird)
  fi
  start-stop-daemon --start --quiet --background --make-pidfile --pidfile "$dir/fb.pid" \
    --chdir "$dir" "${chuid[@]}" \
    --exec /usr/bin/env -- FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" "$SERVER"

  for ((i = 0; i < 200; i++)); do
    if port_answers "$port"; then
      return 0
    fi
    sleep 0.05
    # The pid file is written by start-stop-daemon; give env a moment to become the server.
    if ((i > 20)) && ! running_pid "$dir" >/dev/null; then
      die "the server in $dir exited at start"
    fi
  done
  stop "$dir"
  die "the server in $dir did not answer on port $port"
}

stop() {
  local dir=$1 pid i
  [ -d "$dir" ] || return 0
  if pid=$(running_pid "$dir"); then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 200; i++)); do
      [ -d "/proc/$pid" ] || break
      sleep 0.05
    done
    if [ -d "/proc/$pid" ]; then
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.1
    fi
  fi
  rm -f "$dir/fb.pid"
}

case "${1:-}" in
start)
  [ $# -eq 3 ] || usage
  start "$2" "$3"
  ;;
stop)
  [ $# -eq 2 ] || usage
  stop "$2"
  ;;
*) usage ;;
esac
