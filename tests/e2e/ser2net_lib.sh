# ser2net in front of tavo-sim --pty (e2e_serve_network), for the tests that need a real serial
# device server. Source it after lib.sh and e2e_init; the journey's end stops it.
command -v ser2net >/dev/null || e2e_fail "ser2net is not installed (scripts/ensure-deps.sh installs it)"

s2n_pid= s2n_port=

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
        e2e_background "$s2n_pid"
        for _ in $(seq 100); do
            listening "$try" && break
            kill -0 "$s2n_pid" 2>/dev/null || break
            grep -qi 'in use\|invalid' "$s2n_out" && break
            sleep 0.1
        done
        if listening "$try" && kill -0 "$s2n_pid" 2>/dev/null; then s2n_port=$try; return 0; fi
        grep -qi invalid "$s2n_out" && e2e_fail "ser2net refused its configuration: $(cat "$s2n_out")"
        e2e_stop_pid "$s2n_pid"
        s2n_pid=
    done
    e2e_fail "ser2net did not listen on a loopback port: $(cat "$s2n_out")"
}

stop_ser2net() {
    e2e_stop_pid "$s2n_pid"
    s2n_pid=
}
