#!/bin/bash
# Real printing through CUPS: a private scheduler listening only on a Unix
# socket in a temporary directory, with a raw queue that delivers to a small
# listener on 127.0.0.1 and a PDF queue (cups-pdf). The balancing window's
# print command runs with the real lp against each; the raw queue must
# receive exactly the printout, and the PDF's text must be the printout.
#
# Usage: cups_print_test.sh PRINT_DRIVER
# Needs root (cups-pdf reads its configuration only from /etc/cups); exits 77
# (skipped) otherwise.
set -u
driver=$1
[ "$(id -u)" -eq 0 ] || { echo "needs root: skipped"; exit 77; }
for tool in /usr/sbin/cupsd lp lpadmin lpstat ipptool pdftotext python3 /usr/lib/cups/backend/cups-pdf; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$(mktemp -d /tmp/balanceamento-cups.XXXXXX)
chmod 755 "$root"  # filters run as user lp
mkdir -p "$root"/etc "$root"/spool/tmp "$root"/cache "$root"/run "$root"/log "$root"/pdf "$root"/raw
socket=$root/run/cups.sock
pdf_conf=/etc/cups/cups-pdf-balanceamento-$$.conf
cupsd_pid= listener_pid=

cleanup() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    kill "$cupsd_pid"
    for _ in $(seq 100); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$cupsd_pid" 2>/dev/null && kill -9 "$cupsd_pid"
  fi
  rm -f "$pdf_conf"
  rm -rf "$root"
}
trap cleanup EXIT

cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/run
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
SystemGroup root
CONF
cat >"$root/etc/cupsd.conf" <<CONF
LogLevel info
Listen $socket
Browsing No
WebInterface No
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
printf 'application/octet-stream\n' >"$root/etc/raw.types"
printf 'application/octet-stream\tapplication/vnd.cups-raw\t0\t-\n' >"$root/etc/raw.convs"

setsid /usr/sbin/cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" \
  >"$root/log/cupsd.out" 2>&1 </dev/null &
cupsd_pid=$!
export CUPS_SERVER=$socket
for _ in $(seq 200); do
  kill -0 "$cupsd_pid" 2>/dev/null || { cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null; exit 1; }
  [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
  sleep 0.05
done
[ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] || { echo "cupsd did not start"; exit 1; }

# The raw queue's printer: accepts one connection and keeps what it receives.
cat >"$root/listener.py" <<'PY'
import os, socket, sys
out = sys.argv[1]
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(1)
server.settimeout(120)
print(server.getsockname()[1], flush=True)
connection, _ = server.accept()
chunks = []
while True:
    chunk = connection.recv(65536)
    if not chunk:
        break
    chunks.append(chunk)
with open(out + ".part", "wb") as f:
    f.write(b"".join(chunks))
os.rename(out + ".part", out)
PY
python3 "$root/listener.py" "$root/raw/job.prn" >"$root/listener.port" 2>"$root/log/listener.err" </dev/null &
listener_pid=$!
for _ in $(seq 100); do [ -s "$root/listener.port" ] && break; sleep 0.05; done
port=$(cat "$root/listener.port")

printf 'Out %s\nLabel 2\n' "$root/pdf" >"$pdf_conf"
# pdftocairo keeps real fonts in the PDF, so its text can be extracted.
lpadmin -p PDF -E -v "cups-pdf:/balanceamento-$$" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo || { echo "lpadmin PDF failed"; exit 1; }
lpadmin -d PDF || exit 1
lpadmin -p RAW -E -v "socket://127.0.0.1:$port" -m raw || { echo "lpadmin RAW failed"; exit 1; }

# lp returns once a job is queued; the job's IPP state tells when it is done.
cat >"$root/job-state.test" <<'IPP'
{
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job_id
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes job-state
  STATUS successful-ok
  DISPLAY job-state
}
IPP
socket_uri=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$socket")
wait_job() {  # QUEUE JOB_ID
  local state=
  for _ in $(seq 600); do
    state=$(ipptool -c -d job_id="$2" "ipp://$socket_uri/printers/$1" "$root/job-state.test" 2>/dev/null | tail -n 1)
    case $state in
      completed) return 0 ;;
      canceled | aborted | stopped) echo "job $1-$2 ended $state"; return 1 ;;
    esac
    sleep 0.1
  done
  echo "job $1-$2 did not finish (state ${state:-unknown})"
  return 1
}

# Job 1 to the raw queue (chosen through LPDEST), job 2 to the default, PDF.
if LPDEST=RAW "$driver" "$root/expected.txt"; then pass "printed to RAW without a message"; else fail "printing to RAW"; fi
wait_job RAW 1 && pass "raw job completed" || fail "raw job"
for _ in $(seq 100); do [ -f "$root/raw/job.prn" ] && break; sleep 0.1; done
if cmp -s "$root/expected.txt" "$root/raw/job.prn"; then
  pass "the raw queue received exactly the printout"
else
  fail "raw bytes differ"; diff <(od -c "$root/expected.txt") <(od -c "$root/raw/job.prn" 2>/dev/null) | head
fi

if "$driver" "$root/expected.txt"; then pass "printed to the default queue without a message"; else fail "printing to PDF"; fi
wait_job PDF 2 && pass "PDF job completed" || fail "PDF job"
pdf=$(ls "$root"/pdf/*.pdf 2>/dev/null | head -n 1)
normalise() { tr -s ' \t\f' '  ' | sed 's/^ //; s/ $//' | grep -v '^$'; }
if [ -n "$pdf" ] && diff <(pdftotext -raw "$pdf" - | normalise) <(normalise <"$root/expected.txt") >/dev/null; then
  pass "the PDF's text is the printout"
else
  fail "PDF text differs"; [ -n "$pdf" ] && diff <(pdftotext -raw "$pdf" - | normalise) <(normalise <"$root/expected.txt") | head
fi

# Without a scheduler, printing is refused with the window's message.
kill "$cupsd_pid"
for _ in $(seq 100); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
if "$driver" "$root/expected.txt" 2>"$root/message"; then
  fail "printing without a scheduler reported nothing"
else
  grep -q "Impossível imprimir!" "$root/message" && pass "no scheduler: Impossível imprimir!" || fail "wrong message: $(cat "$root/message")"
fi

[ "$failures" -eq 0 ] && echo "all printing checks passed"
exit "$failures"
