#!/usr/bin/env bash
# A private CUPS scheduler for the print test: its own configuration, spool, logs and
# socket in one folder, a cups-pdf queue "VZPDF" as its default printer writing into
# FOLDER/pdf. No system service is touched; the only file outside the folder is the
# queue's cups-pdf configuration, which cups-pdf reads from /etc/cups and which "stop"
# removes again.
#
#   cups-server.sh start FOLDER   prints the socket to set as CUPS_SERVER
#   cups-server.sh stop FOLDER
#   cups-server.sh check          says why a private scheduler cannot run here (exit 1)
set -euo pipefail

check() {
  [ "$(id -u)" -eq 0 ] || { echo "cups-pdf writes through /etc/cups and its backend runs only as root; this user is $(id -un)"; return 1; }
  for tool in cupsd lpadmin lpstat; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian packages cups, cups-bsd)"; return 1; }
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] || { echo "the cups-pdf backend is not installed (printer-driver-cups-pdf)"; return 1; }
  [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || { echo "the cups-pdf PPD is missing"; return 1; }
  [ -w /etc/cups ] || { echo "/etc/cups is not writable"; return 1; }
  return 0
}

queue_name() {
  # One cups-pdf configuration per folder, so parallel runs do not meet.
  echo "vz-$(printf '%s' "$1" | md5sum | cut -c1-10)"
}

stop() {
  local dir=$1
  if [ -f "$dir/cupsd.pid" ]; then
    local pid
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$dir/cupsd.pid"
  fi
  rm -f "/etc/cups/cups-pdf-$(queue_name "$dir").conf"
}

start() {
  local dir=$1
  check >&2 || exit 1
  stop "$dir"
  rm -rf "$dir"
  mkdir -p "$dir"
  # The filters run as the user lp: every folder above the spool must let it pass. Where the
  # build folder is private (under /root), the scheduler's files go to /tmp behind a link.
  if ! runuser -u lp -- test -x "$dir" 2>/dev/null; then
    rm -rf "$dir"
    local shared
    shared=$(mktemp -d /tmp/vz-cups.XXXXXX)
    chmod 755 "$shared"
    ln -s "$shared" "$dir"
    dir=$shared
  fi
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf" "$dir/cups-pdf-spool"
  local socket=$dir/cups.sock
  # A Unix socket path is limited to 107 bytes.
  [ ${#socket} -le 100 ] || socket=/tmp/$(queue_name "$dir").sock
  cat > "$dir/etc/cupsd.conf" <<EOF
LogLevel info
Listen $socket
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
  cat > "$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
FileDevice No
EOF
  local queue
  queue=$(queue_name "$dir")
  cat > "/etc/cups/cups-pdf-$queue.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
Grp root
EOF
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  echo "$pid" > "$dir/cupsd.pid"
  export CUPS_SERVER=$socket
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { echo "cups-server: cupsd exited: $(tail -n 3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)" >&2; stop "$dir"; exit 1; }
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q "is running" || { echo "cups-server: cupsd does not answer on $socket" >&2; stop "$dir"; exit 1; }
  lpadmin -p VZPDF -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2> "$dir/log/lpadmin.err" ||
    { echo "cups-server: lpadmin failed: $(cat "$dir/log/lpadmin.err")" >&2; stop "$dir"; exit 1; }
  # cups-pdf turns PostScript into PDF; made by pdftocairo (as Debian's cups-pdf notes advise) the
  # text stays searchable, except letters outside Latin-1 (ő, ű), which the PostScript step loses.
  lpadmin -p VZPDF -o pdftops-renderer-default=pdftocairo
  lpadmin -d VZPDF
  echo "$socket"
}

case "${1:-}" in
  start) start "$(realpath -m "$2")" ;;
  stop) stop "$(realpath -m "$2")" ;;
  check) check ;;
  *) echo "usage: $0 start|stop FOLDER | check" >&2; exit 2 ;;
esac
