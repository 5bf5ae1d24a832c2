#!/usr/bin/env bash
# One transaction from the shell over the real serial paths: a pty served by tavo-sim (termios end to
# end) and a loopback TCP port (serial device server), with the trace of what went over the line.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_serve_network

reply=$(timeout 10 "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --trace "$E2E_TMP/line.trace" --command '$0A2'); status=$?
[ $status -eq 0 ] || e2e_fail "command over the pty exited $status"
[[ "$reply" == '!0A'* ]] || e2e_fail "reply over the pty: '$reply'"
grep -q 'TX \$0A2<0D>' "$E2E_TMP/line.trace" || e2e_fail "trace has no command line: $(cat "$E2E_TMP/line.trace")"
grep -q 'RX !0A' "$E2E_TMP/line.trace" || e2e_fail "trace has no reply line"
grep -qi 'no modem control\|no RTS' "$E2E_TMP/line.trace" || e2e_fail "trace does not say the pty has no RTS"

# The module at 0xFF wants a checksum; with it the reply comes back checked and stripped.
reply=$(timeout 10 "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --checksum --command '$FFM'); status=$?
[ $status -eq 0 ] && [ "$reply" = '!FF6832' ] || e2e_fail "checksum command: status $status reply '$reply'"

# Nobody at 0x05: no reply, exit 1, and the reason on stderr.
timeout 10 "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --command '$05M' >/dev/null 2>"$E2E_TMP/err"; status=$?
[ $status -eq 1 ] || e2e_fail "no module: exit $status"

# A second program on the same port is refused while the first holds it: tavo-sim holds the master,
# so hold the slave with one instance that waits, then try another.
exec 7<>"$E2E_TMP/ttySIM"
flock -n 7 || e2e_fail "cannot lock the pty for the busy test"
timeout 10 "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --command '$0A2' >/dev/null 2>"$E2E_TMP/err"; status=$?
[ $status -eq 2 ] || e2e_fail "busy port: exit $status"
grep -q "in use" "$E2E_TMP/err" || e2e_fail "busy port reason: $(cat "$E2E_TMP/err")"
exec 7>&-

# The same over TCP.
e2e_serve_tcp
reply=$(timeout 10 "$TAVO_UTIL" --com1 "$E2E_TCP" --command '$0AM'); status=$?
[ $status -eq 0 ] && [ "$reply" = '!0A6832' ] || e2e_fail "tcp command: status $status reply '$reply' ($(cat "$E2E_TMP/tcp.out"))"
e2e_pass
