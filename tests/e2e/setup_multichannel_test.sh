#!/usr/bin/env bash
# The eight-channel setup in the real program against tavo-sim on a pty: a 6837 chosen in the module
# list, its live channel readings, a channel switched off in Channel setting, the range changed in
# Module setting and written with y, and the list showing the new range.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/multi.net"
{
    echo "model=6837 address=0x01 range=0x08 mask=0x03 value0=2.5 value1=-1.25 firmware=C1.4"
    echo "model=6831 address=0x05 range=0x04"
} >"$net"

e2e_serve_network "$net"
e2e_start_on_network
e2e_row 6 | grep -qF "6837" || e2e_fail "the 6837 is not on the first line: $(e2e_row 6)"

e2e_open_setup 6837
e2e_wait_text "Firmware Ver. C1.4" 1
e2e_wait_text "CH0: 2.500 V" 7
e2e_wait_text "CH1:-1.250 V" 7
e2e_row 8 | grep -qF "CH4:            CH5:" || e2e_fail "a disabled channel shows a value: $(e2e_row 8)"

# Channel setting: channel 1 off.
e2e_step Right
e2e_keys Enter
e2e_wait_text "<SPACE> change channel status" 24
e2e_wait_text "Ch1:  Enable" 12
e2e_step Down
e2e_keys Space
e2e_wait_text "Ch1:  Disable" 12
e2e_keys Enter
e2e_wait_text "<RIGHT/LEFT> menu select" 24
e2e_wait_text "CH0: 2.500 V" 7
sleep 0.5
e2e_row 7 | grep -qF "CH1:            CH2:" || e2e_fail "channel 1 still reads: $(e2e_row 7)"

# Module setting: +/-10V -> +/-5V, written. After a page the menu is on its first tab again.
e2e_keys Enter
e2e_range_below "+/-5V"
e2e_row 12 | grep -qF "Integration time :50 ms(60Hz)" || e2e_fail "confirmation: $(e2e_row 12)"
e2e_confirm_write "Configuration is successful" 17
e2e_wait_text "TAVO-6837 Setup Program" 1
e2e_wait_text "Input range      :+/-5V" 12
e2e_back_to_chooser
e2e_row 6 | grep -qF "+/-5V" || e2e_fail "the list does not show the new range: $(e2e_row 6)"
e2e_back_to_menu_and_quit
e2e_pass "eight-channel setup"
