#!/usr/bin/env bash
# The 6833 setup in the real program against tavo-sim on a pty: the live reading, a new RTD range from
# its list and the ohms format, written with y, the reading in ohms afterwards and the new range in
# the module list.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/setup_rtd.net"
echo "model=6833 address=0x01 range=0x20 value=50 firmware=C1.4" >"$net"

e2e_serve_network "$net"
e2e_start_on_network
e2e_row 6 | grep -qF "PT/.00385 +/-100" || e2e_fail "the 6833 is not on the first line: $(e2e_row 6)"

e2e_open_setup 6833
e2e_wait_text "Firmware Ver. C1.4" 1
e2e_wait_text "Reading:  50.00 °C" 7
e2e_row 12 | grep -qF "Input range : Pt.00385 +/-100°C" || e2e_fail "setting panel: $(e2e_row 12)"
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_step Down
e2e_keys Enter
e2e_wait_text "T1 -50°C to 150°C" 18
e2e_step Down Down
e2e_keys Enter
e2e_wait_text "Pt.00385 0 to 200°C" 12
# Enter in the list moved on to the format field.
e2e_keys Enter
e2e_wait_text "Ohms (Ω)" 18
e2e_step Up
e2e_keys Enter
e2e_wait_text "Data format : Ohms (Ω)" 13
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 17
e2e_row 11 | grep -qF "Input range : Pt.00385 0 to 200°C" || e2e_fail "confirmation: $(e2e_row 11)"
e2e_row 12 | grep -qF "Data format : Ohms (Ω)" || e2e_fail "confirmation: $(e2e_row 12)"
e2e_confirm_write "Now Configuration is processing" 7 "Configuration is successful" 17
e2e_wait_text "TAVO-6833 Setup Program" 1
# 50 degC on a Pt100 of 0.00385: 119.25 ohms.
e2e_wait_text "Reading:   119.25 Ω" 7
e2e_back_to_chooser
e2e_row 6 | grep -qF "PT/.00385 0 to 200" || e2e_fail "the list does not show the new range: $(e2e_row 6)"
e2e_back_to_menu_and_quit
e2e_pass "6833 setup: range and ohms written"
