#!/usr/bin/env bash
# --command through ser2net in RFC 2217 mode in front of tavo-sim's pty: each open sets the server's
# line to our rate, so modules at 9600 and at 38400 answer at theirs and only there. A raw-mode
# server keeps its own rate, and an rfc2217: open of one fails with the reason.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/ser2net_lib.sh"

# The module at 06 names itself with a byte 0xFF, which the server must send doubled (the reply
# prints it as <FF>).
printf 'model=6831 address=0x05 baud=9600\nmodel=6832 address=0x06 baud=38400 name=T\377X\n' >"$E2E_TMP/net.txt"
e2e_serve_network "$E2E_TMP/net.txt"

# run PATH BAUD COMMAND: the reply (as hex bytes) in $reply, the exit status in $status.
run() {
    timeout 15 "$TAVO_UTIL" --com1 "$1" --baud "$2" --trace "$E2E_TMP/line.trace" --command "$3" \
        >"$E2E_TMP/out" 2>"$E2E_TMP/err"; status=$?
    reply=$(od -An -tx1 "$E2E_TMP/out" | tr -d ' \n')
}
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
expect() {  # what STATUS REPLY-TEXT
    [ "$status" -eq "$2" ] && [ "$reply" = "$(hex "$3"$'\n')" ] ||
        e2e_fail "$1: status $status, reply $reply, $(cat "$E2E_TMP/err")
$(cat "$E2E_TMP/line.trace")"
}

start_ser2net 'telnet(rfc2217),tcp,'
rfc="rfc2217:127.0.0.1:$s2n_port"
run "$rfc" 9600 '$05M'
expect "9600 module at 9600" 0 '!056831'
grep -q 'rfc2217 < DO COM-PORT-OPTION' "$E2E_TMP/line.trace" || e2e_fail "no negotiation in the trace"
run "$rfc" 38400 '$06M'
expect "38400 module at 38400, a 0xFF in its reply" 0 '!06T<FF>X'
grep -q 'remote line set to 38400 baud 8N1, confirmed by the server' "$E2E_TMP/line.trace" ||
    e2e_fail "no rate change in the trace: $(cat "$E2E_TMP/line.trace")"
# A 0xFF before the command: sent as IAC IAC, the server passes one 0xFF, which the module ignores
# before its start character. Sent bare, the server would take it for a command and eat the '$'.
run "$rfc" 38400 $'\377$06M'
expect "0xFF in a command" 0 '!06T<FF>X'
# The module at 9600 does not hear 38400: the rate did change on the server's line.
run "$rfc" 38400 '$05M'
[ "$status" -ne 0 ] && [ -z "$reply" ] || e2e_fail "the 9600 module answered at 38400: $reply"
stop_ser2net

start_ser2net tcp,
run "rfc2217:127.0.0.1:$s2n_port" 9600 '$05M'
[ "$status" -ne 0 ] || e2e_fail "rfc2217 open of a raw server succeeded"
grep -q "no RFC 2217 answer from 127.0.0.1:$s2n_port within 2000 ms: a raw TCP port? (use tcp:)" "$E2E_TMP/err" ||
    e2e_fail "raw server refused without its reason: $(cat "$E2E_TMP/err")"
# Raw, the server stays at its own 9600 whatever we open at.
run "tcp:127.0.0.1:$s2n_port" 38400 '$06M'
[ "$status" -ne 0 ] && [ -z "$reply" ] || e2e_fail "raw tcp changed the server's rate: $reply"
run "tcp:127.0.0.1:$s2n_port" 9600 '$05M'
expect "raw tcp at the server's rate" 0 '!056831'
stop_ser2net
e2e_pass
