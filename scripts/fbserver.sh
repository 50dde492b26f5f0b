#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 (port 3050 unless given) for the server tests; depends on
# nothing in /etc. A test that stops and starts a server runs its own, with its own root and port.
#   fbserver.sh start ROOT PASSWORD [PORT]   |   fbserver.sh stop ROOT   |   fbserver.sh restart ROOT
# (restart: the same server again, with its users and banks, after a stop)
set -euo pipefail
cmd=$1; R=$(realpath -m "$2")
L=/usr/lib/x86_64-linux-gnu/firebird/3.0
stop() {
  [ -f "$R/server.pid" ] || return 0
  local pid; pid=$(cat "$R/server.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$R/server.pid"
}
launch() {
  export FIREBIRD=$R FIREBIRD_LOCK=$R/lock
  PORT=$(sed -n 's/^RemoteServicePort = //p' "$R/firebird.conf")
  /usr/sbin/firebird < /dev/null >> "$R/server.log" 2>&1 &
  echo $! > "$R/server.pid"
  for _ in $(seq 200); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null; then echo "Firebird server on 127.0.0.1:$PORT (root $R)"; exit 0; fi
    sleep 0.05
  done
  echo "Firebird server did not start:"; cat "$R/server.log"; exit 1
}
case "$cmd" in
start)
  PW=$3; PORT=${4:-3050}
  stop
  rm -rf "$R"; mkdir -p "$R/intl" "$R/lock"
  cp "$L/firebird.msg" /etc/firebird/3.0/plugins.conf "$R/"
  cp "$L/intl/libfbintl.so" /etc/firebird/3.0/fbintl.conf "$R/intl/"
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\nUdfAccess = None\nServerMode = Super\nAuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n' "$PORT" "$R" > "$R/firebird.conf"
  printf 'security.db = %s/security3.fdb\n{\n  RemoteAccess = false\n}\n' "$R" > "$R/databases.conf"
  export FIREBIRD=$R FIREBIRD_LOCK=$R/lock
  printf "create database '%s/security3.fdb' user SYSDBA;\ncreate or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$R" "$PW" > "$R/init.sql"
  isql-fb -q -i "$R/init.sql" > "$R/init.log" 2>&1 || { cat "$R/init.log"; exit 1; }
  launch ;;
restart) stop; launch ;;
stop) stop ;;
*) echo "usage: $0 start ROOT PASSWORD [PORT] | stop ROOT | restart ROOT"; exit 2 ;;
esac
