#!/usr/bin/env bash
# --command through a real serial device server: ser2net in raw mode on a loopback port, its serial
# side the pty of tavo-sim. The bytes cross two kernel ttys and a TCP connection each way.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/ser2net_lib.sh"
e2e_serve_network

# serve_and_check [OPTION LINE]: a ser2net with that extra option, and the commands through it.
serve_and_check() {
    local flags command expected reply status
    start_ser2net tcp, "$@"
    # Without and with a checksum (the module at 0xFF wants one).
    while read -r flags command expected; do
        [ "$flags" = - ] && flags=
        # shellcheck disable=SC2086
        reply=$(timeout 10 "$TAVO_UTIL" --com1 "tcp:127.0.0.1:$s2n_port" $flags --trace "$E2E_TMP/line.trace" \
            --command "$command" 2>"$E2E_TMP/err"); status=$?
        [ $status -eq 0 ] && [ "$reply" = "$expected" ] ||
            e2e_fail "$command through ser2net: status $status, reply '$reply', $(cat "$E2E_TMP/err")
$(cat "$E2E_TMP/line.trace")"
    done <<'EOT'
- $0AM !0A6832
- $0A2 !0A080600
--checksum $FFM !FF6832
EOT
    stop_ser2net
}

# ser2net's defaults hold received bytes up to 20 ms (chardelay) before passing them on: the replies
# must come through all the same. And with chardelay off, as a tuned server runs.
serve_and_check
serve_and_check 'chardelay: false'
e2e_pass
