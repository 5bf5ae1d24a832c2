#!/usr/bin/env bash
# The search at every rate, its JSON and the recording, against tavo-sim on a pty and over TCP.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

printf 'model=6831 address=0x02 range=0x0E baud=4800\nmodel=6832 address=0x03 range=0x08\n' >"$E2E_TMP/two.net"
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

# Over TCP the far end keeps its own rate: the module answers at every rate and is listed once.
e2e_serve_tcp "$E2E_TMP/two.net"
out=$("$TAVO_UTIL" --com1 "$E2E_TCP" --scan --all-rates --highest 3 --format json 2>"$E2E_TMP/err"); status=$?
[ $status -eq 0 ] || e2e_fail "all-rate search over TCP exited $status: $(cat "$E2E_TMP/err")"
[ "$(jq -c '[.[] | [.address, .rate, .also_at]]' <<<"$out")" = '[[3,1200,[2400,4800,9600,19200,38400,57600,115200]]]' ] ||
    e2e_fail "over TCP: '$out'"
grep -q "3(03H) answered at 1200 and again at 2400" "$E2E_TMP/err" || e2e_fail "no note: $(cat "$E2E_TMP/err")"
e2e_pass
