# ser2net in front of tavo-sim --pty, for the tests that need a real serial device server. Source it
# after lib.sh and e2e_init; it stops both on exit.
command -v ser2net >/dev/null || e2e_fail "ser2net is not installed (scripts/ensure-deps.sh installs it)"

sim_pid= s2n_pid= s2n_port=
# ser2net stays alive, listening nowhere, when its configuration or its bind fails: end it for sure.
stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
trap 'stop_pid "$s2n_pid"; stop_pid "$sim_pid"; e2e_cleanup' EXIT

# start_sim [NETWORK FILE]: tavo-sim on the pty $E2E_TMP/ttySIM.
start_sim() {
    local sim_out="$E2E_TMP/sim.out" net=()
    [ $# -gt 0 ] && net=(--network "$1")
    "$TAVO_SIM" --pty "$E2E_TMP/ttySIM" "${net[@]}" >"$sim_out" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do grep -q ready "$sim_out" && break; sleep 0.1; done
    grep -q ready "$sim_out" || e2e_fail "tavo-sim --pty did not start: $(cat "$sim_out")"
}

# True once something listens on 127.0.0.1:PORT (read from the kernel: no tool needed, and no
# connection that would make ser2net open the line).
listening() {
    local hex
    hex=$(printf '0100007F:%04X' "$1")
    awk -v a="$hex" '$2 == a && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp
}

# start_ser2net ACCEPTER_PREFIX [OPTION LINE]: ser2net with the accepter "PREFIX127.0.0.1,PORT"
# ("tcp," for raw, "telnet(rfc2217),tcp," for RFC 2217) in front of the pty; the port in s2n_port.
start_ser2net() {
    local prefix=$1 extra=() try
    [ $# -gt 1 ] && extra=(-Y "    $2")
    # A free port from a random pick; another program may take it first, so try a few.
    s2n_out="$E2E_TMP/ser2net.out"
    s2n_port=
    for _ in 1 2 3 4 5; do
        try=$((20000 + RANDOM % 40000))
        listening "$try" && continue
        # -u: no UUCP lock files (a pty in a temporary directory, and no /var/lock rights needed).
        ser2net -d -n -u \
            -Y 'connection: &tavo' \
            -Y "  accepter: ${prefix}127.0.0.1,$try" \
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
        if listening "$try" && kill -0 "$s2n_pid" 2>/dev/null; then s2n_port=$try; return 0; fi
        grep -qi invalid "$s2n_out" && e2e_fail "ser2net refused its configuration: $(cat "$s2n_out")"
        stop_pid "$s2n_pid"
        s2n_pid=
    done
    e2e_fail "ser2net did not listen on a loopback port: $(cat "$s2n_out")"
}

stop_ser2net() {
    stop_pid "$s2n_pid"
    s2n_pid=
}
