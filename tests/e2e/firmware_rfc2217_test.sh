#!/usr/bin/env bash
# A whole firmware download through ser2net's RFC 2217 accepter in front of tavo-sim's pty: the loader's
# speed changes reach the server's line, the progress bar reaches 100 %, and afterwards the server's
# line is back at 9600 baud, where the unit at 0x20 answers its setup program again.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/ser2net_lib.sh"
source "$(dirname "$0")/base_unit_lib.sh"

net="$E2E_TMP/firmware_rfc2217.net"
cat >"$net" <<'NET'
model=7800 address=0x20 firmware=B1.0 slot0=7837 slot0.value=1.25 slot1=none slot2=none slot3=none
model=7800 address=0x00 loader=on
NET
# Images of letters only, so that no block looks like a command to the unit at 0x20.
head -c 3000 /dev/zero | tr '\0' 'A' >"$E2E_TMP/download.img"
head -c 20000 /dev/zero | tr '\0' 'B' >"$E2E_TMP/rsrom.img"

e2e_serve_network "$net"
start_ser2net 'telnet(rfc2217),tcp,'
e2e_start_to_menu "$E2E_HIGHEST" --com1 "rfc2217:127.0.0.1:$s2n_port" --trace "$E2E_TMP/line.trace"

e2e_open_setup 7800
e2e_wait_text "Ch0=    1.2500" 9
e2e_base_firmware_download
grep -q 'remote line set to 57600 baud 8N1, confirmed by the server' "$E2E_TMP/line.trace" ||
    e2e_fail "the loader's speed did not reach the server"
grep 'remote line set to' "$E2E_TMP/line.trace" | tail -1 | grep -q 'remote line set to 9600 baud' ||
    e2e_fail "the server's line is not back at 9600: $(grep 'remote line set to' "$E2E_TMP/line.trace" | tail -1)"

# The unit at 0x20 speaks 9600 again through the server: its live data comes back.
e2e_keys Enter
e2e_wait_text "TAVO-7800 Setup Program" 1
e2e_wait_text "Ch0=    1.2500" 9 20
e2e_leave_setup_and_quit
e2e_pass "firmware downloaded through RFC 2217, the server's line back at 9600"
