#!/usr/bin/env bash
# The search at every rate, its JSON and the recording, against tavo-sim on a pty and over TCP.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The module at 4 answers a name with control bytes in it (ESC, an OSC title, BEL): read only past 3.
printf 'model=6831 address=0x02 range=0x0E baud=4800\nmodel=6832 address=0x03 range=0x08\n' >"$E2E_TMP/two.net"
printf 'model=6832 address=0x04 range=0x08 name=6832\033]0;x\007\n' >>"$E2E_TMP/two.net"
e2e_serve_network "$E2E_TMP/two.net"
pty="$E2E_TMP/ttySIM"

# On the pty the rate set is the rate heard: each module is found at its own rate and only there.
out=$("$TAVO_UTIL" --com1 "$pty" --scan --all-rates --highest 3 2>"$E2E_TMP/err"); status=$?
[ $status -eq 0 ] || e2e_fail "all-rate search exited $status: $(cat "$E2E_TMP/err")"
[ "$(cut -c1-16 <<<"$out")" = $'4800      2(02H)\n9600      3(03H)' ] || e2e_fail "all-rate list: '$out'"

out=$("$TAVO_UTIL" --com1 "$pty" --scan --highest 3 --format json 2>/dev/null)
[ "$(jq -c '[.[] | [.address, .name, .rate]]' <<<"$out")" = '[[3,"6832",9600]]' ] || e2e_fail "json: '$out'"

# Recording until SIGINT: a header and whole rows, exit 0.
"$TAVO_UTIL" --com1 "$pty" --highest 3 --record "$E2E_TMP/live.csv" --interval 200 2>"$E2E_TMP/err" &
rec=$!
for _ in $(seq 100); do [ "$(wc -l <"$E2E_TMP/live.csv" 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.1; done
kill -INT $rec; wait $rec; status=$?
[ $status -eq 0 ] || e2e_fail "record exited $status: $(cat "$E2E_TMP/err")"
[ "$(head -1 "$E2E_TMP/live.csv")" = "time,3(03H) 6832" ] || e2e_fail "header: $(head -1 "$E2E_TMP/live.csv")"
grep -vq '^time' "$E2E_TMP/live.csv" || e2e_fail "no rows"
grep -v '^time' "$E2E_TMP/live.csv" | grep -qvE '^[0-9-]+T[0-9:.]+Z,-?[0-9.]+ V$' && e2e_fail "bad row: $(cat "$E2E_TMP/live.csv")"

# On a terminal a progress line says the recording goes on; Ctrl-C leaves only the count of rows.
e2e_start_shell_status "$(printf '%q' "$TAVO_UTIL") --com1 $(printf '%q' "$pty") --highest 3 --record $(printf '%q' "$E2E_TMP/tty.csv") --interval 200"
e2e_wait_text "tavo-util: sweep 2, 2 rows written, 1 of 1 modules answering"
e2e_keys C-c
e2e_wait_text "status=0"
e2e_capture | grep -q "modules answering" && e2e_fail "progress line left behind: $(e2e_capture)"
rows=$(grep -vc '^time' "$E2E_TMP/tty.csv")
# The terminal's own "^C" echo stays where the key was pressed, past the message.
[[ "$(e2e_capture | grep -F "rows written")" == "tavo-util: $rows rows written to '$E2E_TMP/tty.csv'"* ]] ||
    e2e_fail "after Ctrl-C: $(e2e_capture)"
e2e_kill

ESC=$'\033' BEL=$'\007'
no_raw_control() {  # what, text
    case "$2" in *"$ESC"* | *"$BEL"*) e2e_fail "$1: a raw control byte: $(printf '%q' "$2")" ;; esac
}
# A name's control bytes reach the terminal escaped, in every text the name goes into.
out=$("$TAVO_SIM" --list --network "$E2E_TMP/two.net")
no_raw_control "tavo-sim --list" "$out"
grep -qF 'firmware=A1.0 name=6832<1B>]0;x<07>' <<<"$out" || e2e_fail "tavo-sim --list: $out"
out=$("$TAVO_UTIL" --com1 "$pty" --scan --highest 4 --encoding utf8 2>&1)
no_raw_control "--scan" "$out"
grep -qF '   4(04H) 6832<1B> V    Disable    4.000    -6.000    +/-10V' <<<"$out" || e2e_fail "--scan: $out"
out=$("$TAVO_UTIL" --com1 "$pty" --scan --all-rates --highest 4 2>&1)
no_raw_control "--all-rates" "$out"
grep -qx '9600      4(04H)  6832<1B>  +/-10V                9600    Engineering unit  Disable' <<<"$out" ||
    e2e_fail "--all-rates: $out"

# Recording into a pipe (/dev/stdout | cat): written, never read; SIGINT and SIGTERM end it at once.
for sig in INT TERM; do
    rm -f "$E2E_TMP/piped.csv"
    "$TAVO_UTIL" --com1 "$pty" --highest 4 --record /dev/stdout --interval 200 2>"$E2E_TMP/err" \
        > >(cat >"$E2E_TMP/piped.csv") &
    rec=$!
    for _ in $(seq 100); do [ "$(wc -l <"$E2E_TMP/piped.csv" 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.1; done
    kill -$sig $rec
    for _ in $(seq 50); do kill -0 $rec 2>/dev/null || break; sleep 0.1; done
    if kill -0 $rec 2>/dev/null; then kill -KILL $rec; e2e_fail "--record /dev/stdout outlived SIG$sig by 5 s"; fi
    wait $rec; status=$?
    [ $status -eq 0 ] || e2e_fail "record into a pipe exited $status after SIG$sig: $(cat "$E2E_TMP/err")"
    [ "$(head -1 "$E2E_TMP/piped.csv")" = "time,3(03H) 6832,4(04H) 6832<1B>" ] ||
        e2e_fail "piped header: $(head -1 "$E2E_TMP/piped.csv" | od -c | head -3)"
    rows=$(sed -n "s/^tavo-util: \([0-9]*\) rows written to '\/dev\/stdout'$/\1/p" "$E2E_TMP/err")
    [ -n "$rows" ] || e2e_fail "after SIG$sig: $(cat "$E2E_TMP/err")"
    for _ in $(seq 50); do [ "$(grep -vc '^time' "$E2E_TMP/piped.csv")" = "$rows" ] && break; sleep 0.1; done
    [ "$(grep -vc '^time' "$E2E_TMP/piped.csv")" = "$rows" ] ||
        e2e_fail "$rows rows said, $(grep -vc '^time' "$E2E_TMP/piped.csv") in the pipe"
done

# A device that takes nothing: the first write fails, said at once, exit 3. Memory is bounded so that
# a program reading the device instead shows as a failure, not as a machine out of memory.
(e2e_memory_cap 2000; exec "$TAVO_UTIL" --com1 "$pty" --highest 3 --record /dev/full) 2>"$E2E_TMP/err"; status=$?
[ $status -eq 3 ] || e2e_fail "--record /dev/full exited $status: $(head -c 300 "$E2E_TMP/err")"
[ "$(cat "$E2E_TMP/err")" = "tavo-util: cannot write '/dev/full': No space left on device; recording stopped after 0 rows" ] ||
    e2e_fail "--record /dev/full said: $(cat "$E2E_TMP/err")"

# Empty values and numbers past any range are refused with the text given, exit 2.
refused() {  # message, arguments...
    local want=$1
    shift
    "$TAVO_UTIL" "$@" >/dev/null 2>"$E2E_TMP/err" </dev/null
    local status=$?
    [ $status -eq 2 ] || e2e_fail "$(printf '%q ' "$@")exited $status"
    [ "$(head -1 "$E2E_TMP/err")" = "tavo-util: $want" ] || e2e_fail "$(printf '%q ' "$@")said: $(cat "$E2E_TMP/err")"
}
refused "empty file name for --trace" --trace ''
refused "empty queue name for --printer" --printer ''
refused "bad highest address '18446744073709551615' (0 to 255)" --scan --highest 18446744073709551615
"$TAVO_SIM" --tcp 18446744073709551615 >/dev/null 2>"$E2E_TMP/err"; status=$?
[ $status -eq 2 ] && grep -qx "tavo-sim: bad port '18446744073709551615' (0 to 65535)" "$E2E_TMP/err" ||
    e2e_fail "tavo-sim --tcp past any port: $status $(cat "$E2E_TMP/err")"

# Over TCP the far end keeps its own rate: the module answers at every rate and is listed once.
e2e_serve_tcp "$E2E_TMP/two.net"
out=$("$TAVO_UTIL" --com1 "$E2E_TCP" --scan --all-rates --highest 3 --format json 2>"$E2E_TMP/err"); status=$?
[ $status -eq 0 ] || e2e_fail "all-rate search over TCP exited $status: $(cat "$E2E_TMP/err")"
[ "$(jq -c '[.[] | [.address, .rate, .also_at]]' <<<"$out")" = '[[3,1200,[2400,4800,9600,19200,38400,57600,115200]]]' ] ||
    e2e_fail "over TCP: '$out'"
grep -q "3(03H) answered at 1200 and again at 2400" "$E2E_TMP/err" || e2e_fail "no note: $(cat "$E2E_TMP/err")"
e2e_pass
