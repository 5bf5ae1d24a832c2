#!/usr/bin/env bash
# --command through a real serial device server: ser2net in raw mode on a loopback port, its serial
# side the pty of tavo-sim. The bytes cross two kernel ttys and a TCP connection each way.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v ser2net >/dev/null || e2e_fail "ser2net is not installed (scripts/ensure-deps.sh installs it)"

sim_pid= s2n_pid=
# ser2net stays alive, listening nowhere, when its configuration or its bind fails: end it for sure.
stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
trap 'stop_pid "$s2n_pid"; stop_pid "$sim_pid"; e2e_cleanup' EXIT

sim_out="$E2E_TMP/sim.out"
"$TAVO_SIM" --pty "$E2E_TMP/ttySIM" >"$sim_out" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do grep -q ready "$sim_out" && break; sleep 0.1; done
grep -q ready "$sim_out" || e2e_fail "tavo-sim --pty did not start: $(cat "$sim_out")"

# True once something listens on 127.0.0.1:PORT (read from the kernel: no tool needed, and no
# connection that would make ser2net open the line).
listening() {
    local hex
    hex=$(printf '0100007F:%04X' "$1")
    awk -v a="$hex" '$2 == a && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp
}

# serve_and_check [OPTION LINE]: a ser2net with that extra option, and the commands through it.
serve_and_check() {
    local extra=() try port= flags command expected reply status
    [ $# -gt 0 ] && extra=(-Y "    $1")
    # A free port from a random pick; another program may take it first, so try a few.
    s2n_out="$E2E_TMP/ser2net.out"
    port=
    for _ in 1 2 3 4 5; do
        try=$((20000 + RANDOM % 40000))
        listening "$try" && continue
        # -u: no UUCP lock files (a pty in a temporary directory, and no /var/lock rights needed).
        ser2net -d -n -u \
            -Y 'connection: &tavo' \
            -Y "  accepter: tcp,127.0.0.1,$try" \
            -Y "  connector: serialdev,$E2E_TMP/ttySIM,9600n81,local" \
            -Y '  options:' \
            "${extra[@]}" \
            -Y '    mdns: false' >"$s2n_out" 2>&1 &
        s2n_pid=$!
        for _ in $(seq 100); do
            listening "$try" && break
            kill -0 "$s2n_pid" 2>/dev/null || break
            grep -qi 'in use\|invalid' "$s2n_out" && break
            sleep 0.1
        done
        if listening "$try" && kill -0 "$s2n_pid" 2>/dev/null; then port=$try; break; fi
        grep -qi invalid "$s2n_out" && e2e_fail "ser2net refused its configuration: $(cat "$s2n_out")"
        stop_pid "$s2n_pid"
        s2n_pid=
    done
    [ -n "$port" ] || e2e_fail "ser2net did not listen on a loopback port: $(cat "$s2n_out")"

    # Without and with a checksum (the module at 0xFF wants one).
    while read -r flags command expected; do
        [ "$flags" = - ] && flags=
        # shellcheck disable=SC2086
        reply=$(timeout 10 "$TAVO_UTIL" --com1 "tcp:127.0.0.1:$port" $flags --trace "$E2E_TMP/line.trace" \
            --command "$command" 2>"$E2E_TMP/err"); status=$?
        [ $status -eq 0 ] && [ "$reply" = "$expected" ] ||
            e2e_fail "$command through ser2net: status $status, reply '$reply', $(cat "$E2E_TMP/err")
$(cat "$E2E_TMP/line.trace")"
    done <<'EOF'
- $0AM !0A6832
- $0A2 !0A080600
--checksum $FFM !FF6832
EOF
    stop_pid "$s2n_pid"
    s2n_pid=
}

# ser2net's defaults hold received bytes up to 20 ms (chardelay) before passing them on: the replies
# must come through all the same. And with chardelay off, as a tuned server runs.
serve_and_check
serve_and_check 'chardelay: false'
e2e_pass
