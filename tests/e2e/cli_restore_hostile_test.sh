#!/usr/bin/env bash
# --restore on the real binary given hostile files, and --backup and --scan --format json given a
# module name and firmware holding a byte that is not UTF-8: a refusal with exit status 2 and nothing
# sent, never an abort; a FIFO without a writer ends on SIGINT or SIGTERM.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

backup="$(cd "$(dirname "$0")/../fixtures" && pwd)/default_network_backup.json"

# restore_refused FILE MESSAGE: exit 2 within the bound, the message exactly on standard error.
restore_refused() {
    local out status
    # The memory bound turns reading a device to its end into a failure, not a machine out of memory.
    out=$( (e2e_memory_cap 4000; timeout 20 "$TAVO_UTIL" --simulate --restore "$1" --yes) 2>&1 </dev/null); status=$?
    [ $status -eq 2 ] || e2e_fail "restore of $1 exited $status: $out"
    [ "$out" = "$2" ] || e2e_fail "restore of $1 said: '$out', not '$2'"
}

sed 's/"range": 5,/"range": 1e999,/' "$backup" >"$E2E_TMP/big.json"
restore_refused "$E2E_TMP/big.json" \
    "tavo-util: '$E2E_TMP/big.json' refused, nothing sent: modules[0].configuration.range: 1e999 is too large a number"
sed 's/"scaling": true/"scaling": "yes"/' "$backup" >"$E2E_TMP/scaling.json"
restore_refused "$E2E_TMP/scaling.json" \
    "tavo-util: '$E2E_TMP/scaling.json' refused, nothing sent: modules[4].display.scaling: not true or false"
restore_refused "$E2E_TMP" "tavo-util: cannot read '$E2E_TMP': it is a directory, not a backup file"
restore_refused /dev/zero "tavo-util: cannot read '/dev/zero': it is a device, not a backup file"

# A FIFO whose writer never comes: each signal that ends the program ends the wait, SIGTERM also with
# SIGINT ignored as in a background job.
mkfifo "$E2E_TMP/fifo"
for how in INT TERM; do
    if [ $how = TERM ]; then
        (trap '' INT; exec "$TAVO_UTIL" --simulate --restore "$E2E_TMP/fifo" --yes) >"$E2E_TMP/out" 2>&1 </dev/null &
    else
        "$TAVO_UTIL" --simulate --restore "$E2E_TMP/fifo" --yes >"$E2E_TMP/out" 2>&1 </dev/null &
    fi
    pid=$!
    sleep 0.5
    kill -$how $pid
    for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
        kill -KILL $pid
        e2e_fail "SIG$how did not end the wait for the FIFO's writer"
    fi
    wait $pid; status=$?
    [ $status -eq 2 ] || e2e_fail "SIG$how: exited $status: $(cat "$E2E_TMP/out")"
    [ "$(cat "$E2E_TMP/out")" = "tavo-util: cannot read '$E2E_TMP/fifo': stopped while waiting for the file's text" ] ||
        e2e_fail "SIG$how: $(cat "$E2E_TMP/out")"
done

# A FIFO with a writer: the built-in network's 6832 at 0AH from its own backup, and nothing differs.
jq '.modules |= [.[2]]' "$backup" >"$E2E_TMP/fifo" &
out=$(timeout 60 "$TAVO_UTIL" --simulate --highest 12 --restore "$E2E_TMP/fifo" --dry-run 2>&1 </dev/null); status=$?
[ $status -eq 0 ] || e2e_fail "restore from a FIFO exited $status: $out"
[ "$out" = " 10(0AH) 6832: nothing differs" ] || e2e_fail "restore from a FIFO: $out"

# A name and a firmware reply holding 0xFF: saved as U+00FF, the file and the scan's JSON are JSON.
printf 'model=6832 address=0x0A range=0x08 name=6832\377 firmware=A\3771.0\n' >"$E2E_TMP/ff.net"
timeout 60 "$TAVO_UTIL" --simulate="$E2E_TMP/ff.net" --highest 12 --backup "$E2E_TMP/ff.json" 2>"$E2E_TMP/err"; status=$?
[ $status -eq 0 ] || e2e_fail "backup exited $status: $(cat "$E2E_TMP/err")"
[ "$(jq -r '.modules[0].name + " " + .modules[0].firmware' "$E2E_TMP/ff.json")" = "6832ÿ Aÿ1.0" ] ||
    e2e_fail "backup: $(cat "$E2E_TMP/ff.json")"
out=$(timeout 60 "$TAVO_UTIL" --simulate="$E2E_TMP/ff.net" --highest 12 --scan --format json 2>&1); status=$?
[ $status -eq 0 ] || e2e_fail "scan --format json exited $status: $out"
[ "$(jq -r '.[0].name' <<<"$out")" = "6832ÿ" ] || e2e_fail "scan --format json: $out"
e2e_pass
