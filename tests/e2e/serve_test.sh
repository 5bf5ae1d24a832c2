#!/usr/bin/env bash
# The gateway against tavo-sim on a pty and a real mosquitto broker on a free loopback port: the
# retained module list, a reading per module, a module that stops answering and comes back, the broker
# stopped and started again with nothing lost beyond the queue's size, "offline" at SIGTERM; and over
# TLS, the broker's certificate checked. Everything it starts runs in its own temporary directory and is
# ended on the way out.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mosquitto >/dev/null && command -v mosquitto_sub >/dev/null && command -v openssl >/dev/null ||
    e2e_fail "mosquitto, mosquitto_sub and openssl are needed (Debian mosquitto, mosquitto-clients, openssl)"
T=$E2E_TMP

printf '%s\n' 'model=6832 address=0x05 range=0x08 value=1.25' \
    'model=6838 address=0x07 range=0x0F mask=0x0C value2=100' \
    'model=6831 address=0x09 range=0x05 format=0x01 value=2.5' >"$T/plant.net"
e2e_serve_network "$T/plant.net"
BROKER_PID= RELAY_PID= SUB_PID= GW_PID=
stop_all() {
    local p
    for p in $GW_PID $SUB_PID $RELAY_PID $BROKER_PID $E2E_SIM_PID; do kill "$p" 2>/dev/null; done
    for p in $GW_PID $SUB_PID $RELAY_PID $BROKER_PID $E2E_SIM_PID; do wait "$p" 2>/dev/null; done
    e2e_cleanup
}
trap stop_all EXIT

# The module list as --scan prints it, read before the gateway holds the line.
"$TAVO_UTIL" --com1 "$T/ttySIM" --scan --highest 9 --format json >"$T/scan.json" 2>"$T/scan.err" ||
    e2e_fail "scan: $(cat "$T/scan.err")"

# The broker: persistent, so that the subscriber's session and what is queued for it outlive a restart.
# mosquitto_on NAME PORT: the broker of $T/NAME.conf.in with its listener on PORT, its log $T/NAME.log, its
# pid in BROKER_PID; false when it did not take the port.
mkdir "$T/mq"
printf '%s\n' "allow_anonymous true" "persistence true" "persistence_location $T/mq/" \
    "max_queued_messages 100000" "user $(id -un)" >"$T/broker.conf.in"
mosquitto_on() {
    { echo "listener $2 127.0.0.1"; cat "$T/$1.conf.in"; } >"$T/$1.conf"
    mosquitto -c "$T/$1.conf" >>"$T/$1.log" 2>&1 &
    BROKER_PID=$!
    for _ in $(seq 50); do
        grep -q "listen socket on port $2" "$T/$1.log" 2>/dev/null && return 0
        kill -0 $BROKER_PID 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# free_mosquitto NAME: mosquitto_on a free port, which is then in PORT.
free_mosquitto() {
    for _ in $(seq 20); do
        PORT=$((20000 + RANDOM % 40000))
        : >"$T/$1.log"
        mosquitto_on "$1" $PORT && return 0
        kill $BROKER_PID 2>/dev/null
        wait $BROKER_PID 2>/dev/null
        BROKER_PID=
    done
    e2e_fail "mosquitto did not start: $(cat "$T/$1.log")"
}
start_broker() { mosquitto_on broker $PORT; }
free_mosquitto broker

# Between the gateway and the simulator, a relay on its own pty that drops the commands to address 09
# while $T/mute exists: a module that stops answering and comes back.
cat >"$T/relay.sh" <<EOF
exec 3<>"$T/ttySIM"
cat <&3 &
while IFS= read -r -d \$'\\r' cmd; do
    [ -e "$T/mute" ] && [ "\${cmd:1:2}" = 09 ] && continue
    printf '%s\\r' "\$cmd" >&3
done
kill %1
EOF
socat PTY,link="$T/ttyGW",raw,echo=0,wait-slave SYSTEM:"exec bash $T/relay.sh" 2>"$T/relay.err" &
RELAY_PID=$!
for _ in $(seq 50); do [ -e "$T/ttyGW" ] && break; sleep 0.1; done
[ -e "$T/ttyGW" ] || e2e_fail "relay did not start: $(cat "$T/relay.err")"

# A subscriber with a persistent session, live messages only (-R: no retained ones from its subscribe).
mosquitto_sub -h 127.0.0.1 -p $PORT -c -i tavo-e2e-sub -q 1 -R -v -t 'plant/#' >"$T/sub.out" 2>"$T/sub.err" &
SUB_PID=$!
for _ in $(seq 50); do grep -q "as tavo-e2e-sub" "$T/broker.log" && break; sleep 0.1; done

# With a user and password (the broker takes anyone): the password must leave no trace in ps or the log.
"$TAVO_UTIL" --com1 "$T/ttyGW" --serve --highest 9 --mqtt "mqtt://gw:s3cret@127.0.0.1:$PORT/plant" --interval 200 \
    --mqtt-queue 5 2>"$T/gw.err" &
GW_PID=$!

# wait_for FILE FIXED-LINE [SECONDS]: the line, whole, appears in the file (times of day taken out).
untimed() { sed -E 's/"time":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z",//' "$1"; }
wait_for() {
    local n=$((${3:-20} * 10))
    for _ in $(seq $n); do
        untimed "$1" | grep -qxF -- "$2" && return 0
        sleep 0.1
    done
    e2e_fail "no '$2' in $1: $(tail -20 "$1"; echo; cat "$T/gw.err")"
}
ok5='plant/5/0 {"address":5,"model":"6832","channel":0,"value":1.25,"unit":"V","status":"ok"}'
ok7='plant/7/2 {"address":7,"model":"6838","channel":2,"value":100.0,"unit":"°C","status":"ok"}'
ok9='plant/9/0 {"address":9,"model":"6831","channel":0,"value":100.0,"unit":"%","status":"ok"}'
lost9='plant/9/0 {"address":9,"model":"6831","channel":0,"value":null,"unit":"","status":"comm error"}'
for line in "plant/status online" "$ok5" "$ok7" "$ok9"; do wait_for "$T/sub.out" "$line"; done
args=$(tr '\0' ' ' </proc/$GW_PID/cmdline)
case $args in *s3cret*) e2e_fail "the password is in ps: $args" ;; *"mqtt://gw:******@127.0.0.1:$PORT/plant"*) ;;
    *) e2e_fail "the URL is not in ps as it should be: $args" ;; esac

# The retained list, as a subscriber that comes later gets it: --scan's JSON. The digital input that
# the alarm read reports is live (the simulator moves it), the rest is the search's.
mosquitto_sub -h 127.0.0.1 -p $PORT -t plant/modules -C 1 -W 10 >"$T/modules.json" 2>&1 ||
    e2e_fail "no retained module list: $(cat "$T/modules.json")"
settled() { jq -S 'map(del(.alarm.di))' "$1"; }
[ "$(settled "$T/modules.json")" = "$(settled "$T/scan.json")" ] ||
    e2e_fail "module list: $(cat "$T/modules.json")"
[ "$(mosquitto_sub -h 127.0.0.1 -p $PORT -t plant/9/0 -C 1 -W 10 | jq -r .status)" = ok ] ||
    e2e_fail "no retained reading of 9"

# Module 9 stops answering, and comes back.
touch "$T/mute"
wait_for "$T/sub.out" "$lost9"
wait_for "$T/gw.err" "tavo-util: module 9(09H) 6831 lost: it does not answer"
rm "$T/mute"
lines=$(wc -l <"$T/sub.out")
for _ in $(seq 100); do tail -n +$((lines + 1)) "$T/sub.out" | untimed /dev/stdin | grep -qxF "$ok9" && break; sleep 0.1; done
tail -n +$((lines + 1)) "$T/sub.out" | untimed /dev/stdin | grep -qxF "$ok9" || e2e_fail "9 not back: $(tail "$T/sub.out")"
wait_for "$T/gw.err" "tavo-util: module 9(09H) 6831 back"

# The broker away for a few sweeps: the gateway keeps the last five readings and sends them when the
# broker is back; the older ones are dropped, and counted.
kill -TERM $BROKER_PID
wait $BROKER_PID
wait_for "$T/gw.err" "tavo-util: MQTT broker lost (The connection was lost): readings kept, 5 at most"
sleep 2
start_broker || e2e_fail "mosquitto did not start again: $(cat "$T/broker.log")"
for _ in $(seq 150); do grep -q "MQTT broker connected again" "$T/gw.err" && break; sleep 0.1; done
dropped=$(sed -n "s|^tavo-util: MQTT broker connected again: mqtt://gw:\*\*\*@127.0.0.1:$PORT/plant; 5 queued readings to send, \([0-9]*\) dropped$|\1|p" "$T/gw.err")
[ -n "$dropped" ] || e2e_fail "no reconnection: $(cat "$T/gw.err")"
before=$(wc -l <"$T/sub.out")
for _ in $(seq 100); do [ "$(wc -l <"$T/sub.out")" -gt $((before + 6)) ] && break; sleep 0.1; done

# SIGTERM: the sweep ends, "offline" goes out, exit 0.
kill -TERM $GW_PID
wait $GW_PID
status=$?
GW_PID=
[ $status -eq 0 ] || e2e_fail "gateway exited $status: $(cat "$T/gw.err")"
wait_for "$T/sub.out" "plant/status offline" 10
[ "$(grep '^plant/status ' "$T/sub.out" | tail -1)" = "plant/status offline" ] || e2e_fail "status: $(grep status "$T/sub.out")"
grep -q s3cret "$T/gw.err" && e2e_fail "the password is in the log: $(cat "$T/gw.err")"
grep -q "^tavo-util: MQTT broker connected: mqtt://gw:\*\*\*@127.0.0.1:$PORT/plant$" "$T/gw.err" ||
    e2e_fail "the URL is not in the log as it should be: $(cat "$T/gw.err")"
readings=$(sed -n 's/^tavo-util: stopped after [0-9]* sweeps, \([0-9]*\) readings$/\1/p' "$T/gw.err")
[ -n "$readings" ] || e2e_fail "no end line: $(cat "$T/gw.err")"
# Every reading arrived once (a resent one is the same reading), but for those the full queue dropped.
got=$(grep -E '^plant/[0-9]+/[0-9]+ ' "$T/sub.out" | sed -E 's/^([^ ]*) .*"time":"([^"]*)".*/\1 \2/' | sort -u | wc -l)
[ "$got" -eq $((readings - dropped)) ] ||
    e2e_fail "$got readings received of $readings, $dropped dropped: $(cat "$T/gw.err")"
[ "$dropped" -gt 0 ] || e2e_fail "the broker was away for too short a time to fill the queue"

# TLS: the broker's certificate must chain to the CA given and name the host of the URL.
kill $BROKER_PID $SUB_PID
wait $BROKER_PID $SUB_PID 2>/dev/null
BROKER_PID= SUB_PID=
(
    cd "$T" &&
        openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=e2e-ca &&
        openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj /CN=other-ca &&
        openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=localhost &&
        printf 'subjectAltName=DNS:localhost\n' >srv.ext &&
        openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2 -extfile srv.ext
) >"$T/openssl.log" 2>&1 || e2e_fail "certificates: $(cat "$T/openssl.log")"
printf '%s\n' "cafile $T/ca.pem" "certfile $T/srv.pem" "keyfile $T/srv.key" "allow_anonymous true" \
    "user $(id -un)" >"$T/tls.conf.in"
free_mosquitto tls
# gateway URL CAFILE LINE: the gateway on the simulator's own pty, until its log has LINE.
gateway() {
    "$TAVO_UTIL" --com1 "$T/ttySIM" --serve --addresses 5 --mqtt "$1" --mqtt-cafile "$2" --interval 200 \
        2>"$T/tls.err" &
    GW_PID=$!
    for _ in $(seq 100); do grep -qxF -- "$3" "$T/tls.err" && return 0; sleep 0.1; done
    e2e_fail "no '$3': $(cat "$T/tls.err")"
}
end_gateway() {
    kill -TERM $GW_PID
    wait $GW_PID
    GW_PID=
}
gateway "mqtts://localhost:$PORT/tls" "$T/ca.pem" "tavo-util: MQTT broker connected: mqtts://localhost:$PORT/tls"
mosquitto_sub -h localhost -p $PORT --cafile "$T/ca.pem" -t tls/5/0 -C 1 -W 10 >"$T/tls.sub" 2>&1
end_gateway
[ "$(untimed "$T/tls.sub")" = "${ok5#plant/5/0 }" ] || e2e_fail "over TLS: $(cat "$T/tls.sub")"
# Another CA; the right CA but a host the certificate does not name.
for url_ca in "mqtts://localhost:$PORT/tls $T/other.pem" "mqtts://127.0.0.1:$PORT/tls $T/ca.pem"; do
    set -- $url_ca
    gateway "$1" "$2" "tavo-util: MQTT broker $1 not reached (A TLS error occurred): trying again"
    end_gateway
    grep -q "MQTT broker connected" "$T/tls.err" && e2e_fail "connected: $(cat "$T/tls.err")"
done
e2e_pass "$readings readings, $dropped dropped while the broker was away, the others received"
