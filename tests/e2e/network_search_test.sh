#!/usr/bin/env bash
# The network over a real pty served by tavo-sim with the built-in network: the start-up scan, the
# main screen's list in scan order on both pages, the Search entry with a highest address, the COMport
# panel's rate change (the modules at 9600 then no longer answer), and --scan without a screen.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_serve_network

# What the list must show: the module in INIT* state first, then every module at 9600 by address.
"$TAVO_SIM" --list >"$E2E_TMP/modules" || e2e_fail "tavo-sim --list"
hex_of() { sed -n 's/.*address=0x\([0-9A-F][0-9A-F]\).*/\1/p'; }
{
    grep ' init=on' "$E2E_TMP/modules" | hex_of
    grep ' baud=9600 ' "$E2E_TMP/modules" | grep ' init=off' | hex_of | sort
} >"$E2E_TMP/expected"
model_at() { grep -i "address=0x$1 " "$E2E_TMP/modules" | sed 's/^model=\([^ ]*\).*/\1/'; }
line_start() {  # the list line's address and model: "* 18(12H) 6831" or "   1(01H) 6831"
    local hex=$1 mark=" "
    grep -i "address=0x$hex .*init=on" "$E2E_TMP/modules" >/dev/null && mark="*"
    printf '%s%3d(%sH) %s' "$mark" "$((16#$hex))" "$hex" "$(model_at "$hex")"
}
# wait_colour ROW COL "FG BG": until the cell shows those colours (a highlight moved).
wait_colour() {
    local n=$((E2E_TIMEOUT * 10))
    while [ $n -gt 0 ]; do
        [ "$(e2e_colour_at "$1" "$2")" = "$3" ] && return 0
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "($1, $2) did not turn $3"
}
mapfile -t expected <"$E2E_TMP/expected"
[ ${#expected[@]} -gt 16 ] || e2e_fail "the built-in network should fill more than one page"

# --scan, without a screen: the first addresses only.
"$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --scan --highest 16 >"$E2E_TMP/scan" 2>"$E2E_TMP/scan.err"; status=$?
[ $status -eq 0 ] || e2e_fail "--scan exited $status: $(cat "$E2E_TMP/scan.err")"
# It prints the module log, as File / Save writes it: CR LF line ends, the INIT* module first.
tr -d '\r' <"$E2E_TMP/scan" >"$E2E_TMP/scan.txt"
grep -q '^COMPORT: COM1$' "$E2E_TMP/scan.txt" || e2e_fail "--scan: no log head: $(cat -v "$E2E_TMP/scan")"
grep -q $'\r$' "$E2E_TMP/scan" || e2e_fail "--scan: lines do not end in CR LF"
[ "$(grep -a -n '18(12H)' "$E2E_TMP/scan.txt" | cut -c1-12)" = "7:* 18(12H) " ] || e2e_fail "--scan: INIT* module not first: $(cat -v "$E2E_TMP/scan")"
grep -a -q '^   1(01H) 6831 ' "$E2E_TMP/scan.txt" || e2e_fail "--scan: line of 01: $(cat -v "$E2E_TMP/scan")"
"$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --baud 2400 --scan --highest 4 >/dev/null 2>&1; status=$?
[ $status -eq 1 ] || e2e_fail "--scan with nobody at 2400 exited $status"

# The full-screen program: splash, the start-up scan of every address, the main screen.
e2e_start "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM"
e2e_wait_text "( Press any key to start )" 21
e2e_keys Space
e2e_wait_text "Scanning for TAVO modules .." 9
e2e_wait_text "Communication port = COM1" 16
e2e_wait_text "<Press any key to stop scan>" 21
e2e_wait_text "(Hex)" 13
e2e_wait_text "Configure a selected module" 25 90
e2e_wait_text " Address " 4
for i in "${!expected[@]}"; do
    [ "$i" -ge 16 ] && break
    want=$(line_start "${expected[$i]}")
    e2e_row $((6 + i)) | grep -qF -- "$want" || e2e_fail "row $((6 + i)): expected '$want'"
done
# 01 is a thermocouple input with a latching alarm: unit from column 19, alarm status from column 24.
e2e_row 7 | grep -qF "$(line_start 01)  °C   Latch     " || e2e_fail "row 7: no latching alarm in its column: '$(e2e_row 7)'"
e2e_row 7 | grep -q 'T/C Type J' || e2e_fail "row 7 has no remark"
e2e_row 7 | grep -q '°C' || e2e_fail "row 7 has no unit"
# Page 1 holds the rest.
e2e_keys PageDown
want=$(line_start "${expected[16]}")
e2e_wait_text "$want" 6
for i in "${!expected[@]}"; do
    [ "$i" -lt 16 ] && continue
    e2e_row $((6 + i - 16)) | grep -qF -- "$(line_start "${expected[$i]}")" || e2e_fail "page 1, row $((6 + i - 16))"
done
e2e_row $((6 + ${#expected[@]} - 16)) | grep -q '[0-9](' && e2e_fail "page 1 has more lines than modules"
e2e_keys PageUp
e2e_wait_text "$(line_start "${expected[0]}")" 6

# Search with a highest address: only the modules up to it.
e2e_keys s
e2e_wait_text "Highest scanned address (0 to 255) =" 5
e2e_wait_text "Communication Port = COM1" 8
e2e_type 32
e2e_keys Enter
e2e_wait_text "Scanned address" 5
e2e_wait_text "Configure a selected module" 25 30
e2e_row 6 | grep -qF -- "$(line_start 12)" || e2e_fail "search: INIT* module not first"
e2e_row 7 | grep -qF -- "$(line_start 01)" || e2e_fail "search: row 7"
e2e_capture | grep -q '52(34H)' && e2e_fail "search listed a module above 32"
rows=$(e2e_capture | sed -n '6,21p' | grep -c '[0-9](')
[ "$rows" -eq 4 ] || e2e_fail "search up to 32: $rows lines"

# COMport: 19200 baud. Then the modules at 9600 no longer answer; the one at 19200 does.
e2e_keys c
e2e_wait_text "COM  Port : COM1" 3
e2e_keys Down
e2e_wait_text "Select the TAVO network baud rate" 25
e2e_keys Enter
e2e_wait_text "115200" 13
e2e_keys Down
wait_colour 10 17 "7 0"   # 19200 highlighted
e2e_keys Enter
e2e_wait_text "19200" 4
e2e_keys Escape
e2e_wait_gone "Pre_Chars" 6
e2e_keys s
e2e_wait_text "Baudrate           = 19200" 9
e2e_type 170
e2e_keys Enter
e2e_wait_text "Configure a selected module" 25 40
e2e_row 6 | grep -qF -- "165(A5H) $(model_at A5)" || e2e_fail "at 19200: the module at A5 should be listed"
rows=$(e2e_capture | sed -n '6,21p' | grep -c '[0-9](')
[ "$rows" -eq 1 ] || e2e_fail "at 19200: $rows lines"

e2e_quit_program
e2e_pass
