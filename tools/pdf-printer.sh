#!/usr/bin/env bash
# Gives the tests a real printer: starts CUPS when it is not running and
# adds a CUPS-PDF queue when it is missing, the system default when there
# is none. Wine lists CUPS queues as Windows printers, so this has to run
# before the first Wine program of a session. Idempotent.
set -uo pipefail
queue=${HOLTSCAN_PDF_PRINTER:-HoltscanPDF}
model=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd

scheduler_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

if ! scheduler_running; then
  echo "printer: starting CUPS"
  mkdir -p /run/cups  # made at boot by the init system, which a container may lack
  cupsd || { echo "printer: cupsd does not start" >&2; exit 1; }
  for _ in $(seq 1 50); do
    scheduler_running && break
    sleep 0.1
  done
  scheduler_running || { echo "printer: CUPS did not come up" >&2; exit 1; }
fi

if ! lpstat -v "$queue" >/dev/null 2>&1; then
  echo "printer: adding the PDF queue $queue"
  lpadmin -p "$queue" -E -v cups-pdf:/ -m "$model" 2>/dev/null ||
    { echo "printer: cannot add $queue" >&2; exit 1; }
fi
cupsenable "$queue" 2>/dev/null
cupsaccept "$queue" 2>/dev/null
if ! lpstat -d 2>/dev/null | grep -q 'system default destination:'; then
  lpadmin -d "$queue"
fi
exit 0
