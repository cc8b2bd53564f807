#!/usr/bin/env bash
# Starts and stops the servers the transfer tests talk to, all on 127.0.0.1
# at ports chosen at run time:
#   peers.sh start DIR    FTP (pyftpdlib), SFTP (a private sshd), HTTP and HTTPS,
#                         SMTP (aiosmtpd: plain, STARTTLS, implicit TLS)
#   peers.sh stop DIR     kills the recorded pids, removes DIR and the SSH user
# DIR/<peer>/ holds each server's files; the tests read them.
set -euo pipefail
cmd="${1:?start or stop}"
dir="${2:?peer folder}"
here="$(cd "$(dirname "$0")" && pwd)"
py=/usr/bin/python3

random_text() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c "$1"; }

wait_for() {
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "peers: $1 did not appear" >&2
  return 1
}

free_port() {
  "$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

start_ftp() {
  local d="$dir/ftp"
  mkdir -p "$d/root/htdocs"
  echo terva >"$d/user"
  random_text 16 >"$d/password"
  setsid "$py" "$here/ftp_server.py" "$d/root" terva "$(cat "$d/password")" "$d/port" \
    >"$d/server.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for "$d/port"
}

start_http() {
  local d="$dir/http"
  mkdir -p "$d"
  # A throw-away authority and a server certificate for 127.0.0.1.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Terva test authority" \
    -keyout "$d/ca.key" -out "$d/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$d/server.key" -out "$d/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\n' >"$d/san.ext"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial -days 2 \
    -extfile "$d/san.ext" -out "$d/server.pem" 2>/dev/null
  setsid "$py" "$here/http_stub.py" "$d/server.pem" "$d/server.key" "$d/port" \
    >"$d/server.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for "$d/port"
}

start_smtp() {
  local d="$dir/smtp" h="$dir/http"
  mkdir -p "$d/mail"
  echo terva >"$d/user"
  random_text 16 >"$d/password"
  # An authority the client does not trust, for the rogue-certificate case.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Rogue authority" \
    -keyout "$d/rogue_ca.key" -out "$d/rogue_ca.pem" 2>/dev/null
  setsid "$py" "$here/smtp_server.py" "$h/server.pem" "$h/server.key" terva "$d/password" \
    "$d/mail" "$d/port" >"$d/server.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for "$d/port"
}

start_sftp() {
  local d="$dir/sftp"
  mkdir -p "$d/home"
  # sshd refuses to start without its privilege-separation folder.
  if [ ! -d /run/sshd ]; then
    mkdir -p /run/sshd
    chmod 0755 /run/sshd
  fi
  ssh-keygen -q -t ed25519 -N '' -f "$d/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$d/other_key"
  local user password port
  user="tv$(random_text 6 | tr 'A-Z' 'a-z')"
  password="$(random_text 16)"
  useradd -M -d "$d/home" -s /bin/sh "$user"
  echo "$user" >"$d/user"
  echo "$password" >"$d/password"
  echo "$user:$password" | chpasswd
  chown "$user" "$d/home"
  port="$(free_port)"
  cat >"$d/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $d/host_key
PidFile none
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
PermitRootLogin no
AllowUsers $user
StrictModes no
LogLevel VERBOSE
Subsystem sftp internal-sftp
CONF
  # The keys a client should know, and a changed one.
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$d/host_key.pub")" >"$d/known_hosts"
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$d/other_key.pub")" >"$d/known_hosts_changed"
  ssh-keygen -l -E sha256 -f "$d/host_key.pub" | cut -d' ' -f2 >"$d/fingerprint"
  echo "$d/home" >"$d/root"
  /usr/sbin/sshd -D -e -f "$d/sshd_config" >"$d/sshd.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  for _ in $(seq 1 100); do
    grep -q "Server listening" "$d/sshd.log" 2>/dev/null && break
    sleep 0.1
  done
  echo "$port" >"$d/port"
}

case "$cmd" in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"
    start_ftp
    start_http
    start_smtp
    start_sftp
    ;;
  stop)
    if [ -f "$dir/pids" ]; then
      while read -r pid; do
        kill "$pid" 2>/dev/null || true
      done <"$dir/pids"
    fi
    if [ -f "$dir/sftp/user" ]; then
      userdel "$(cat "$dir/sftp/user")" 2>/dev/null || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "peers: start or stop" >&2
    exit 2
    ;;
esac
