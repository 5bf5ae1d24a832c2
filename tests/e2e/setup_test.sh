#!/usr/bin/env bash
# Setup in the real program against tavo-sim on a pty: a 6832 chosen in the module list, its setup
# program, a range change in the Module setting page written with y, and the list showing the new range.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/setup.net"
{
    echo "model=6832 address=0x01 range=0x08 value=2.5 firmware=B3.2"
    echo "model=6831 address=0x05 range=0x04"
} >"$net"

e2e_serve_network "$net"
e2e_start_on_network
e2e_row 6 | grep -qF "+/-10V" || e2e_fail "the 6832 is not on the first line: $(e2e_row 6)"

e2e_open_setup 6832
e2e_wait_text "Firmware Ver. B3.2" 1
e2e_wait_text "Alarm/Counter setting" 3
e2e_wait_text " 2.500 V" 7
e2e_keys Enter
e2e_range_below "+/-5V"
e2e_row 11 | grep -qF "Input range : +/-5V" || e2e_fail "confirmation: $(e2e_row 11)"
# The module's EEPROM write takes 7.2 s before the read-back.
e2e_confirm_write "Now Configuration is processing" 7 "Configuration is successful" 17
e2e_wait_text "TAVO-6832 Setup Program" 1
e2e_wait_text "+/-5V" 12
e2e_back_to_chooser
e2e_row 6 | grep -qF "+/-5V" || e2e_fail "the list does not show the new range: $(e2e_row 6)"
e2e_row 7 | grep -qF "  5(05H)" || e2e_fail "the 6831 left its line: $(e2e_row 7)"
e2e_back_to_menu_and_quit
e2e_pass "setup range change"
