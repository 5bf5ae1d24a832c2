#!/usr/bin/env bash
# The strain-gauge setup in the real program against tavo-sim on a pty: a 6836 chosen in the module
# list, its live reads, the excitation output set in A/O setting, and the alarm switched to latching
# and written, each shown again as the module reads back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/gauge.net"
echo "model=6836 address=0x01 range=0x01 value=12.5 output=5 high=20 low=-30 firmware=D2.0" >"$net"

e2e_serve_network "$net"
e2e_start_on_network

e2e_open_setup 6836
e2e_wait_text "Firmware Ver. D2.0" 1
e2e_wait_text " Ch0    : 12.500 mV" 7
e2e_wait_text " Analog output :    5.0000 V" 9
e2e_row 11 | grep -q "Alarm setting   : *Disable" || e2e_fail "alarm panel: $(e2e_row 11)"

# A/O setting: 7.5 V.
e2e_step Left Enter
# One key at a time: the editor drops keys typed ahead of it.
for c in 7 . 5; do
    e2e_type "$c"
    sleep 0.3
done
e2e_keys Enter
e2e_wait_text " Analog output :    7.5000 V" 9

# Alarm setting: Disable -> Latch, written. After a page the menu is on its first tab again.
e2e_step Right Right
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select     <ENTER> confirm" 24
e2e_step Down Down
e2e_keys Enter
e2e_wait_text "Latch" 11
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 19
e2e_confirm_write "Alarm setting is complete" 17
e2e_wait_text "TAVO-6836 Setup Program" 1
e2e_wait_text "Alarm setting   :     Latch" 11
e2e_leave_setup_and_quit
e2e_pass "strain-gauge setup"
