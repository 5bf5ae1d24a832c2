#!/usr/bin/env bash
# The 6834D's setup in the real program against tavo-sim on a pty: linear scaling switched on and written,
# the reading shown in scaled units with the two limit pairs, then a momentary alarm written on the alarm
# page, and the module list showing it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/display.net"
echo "model=6834D address=0x01 range=0x08 value=5 module_low=0 module_high=10 scale_low=0 scale_high=500" >"$net"

e2e_serve_network "$net"
e2e_start_on_network
e2e_row 6 | grep -qF "6834D" || e2e_fail "the 6834D is not on the first line: $(e2e_row 6)"

e2e_open_setup 6834D
e2e_wait_text "LED display" 3
e2e_wait_text " 5.000 V" 7
e2e_row 20 | grep -qF "Scaling Range:" && e2e_fail "a summary while scaling is off: $(e2e_row 20)"

# Linear Scaling: enable it and write.
e2e_step Right Right Right
e2e_keys Enter
e2e_wait_text "LinearScaling     : Disable" 6
e2e_row 10 | grep -qF "Scaling high limit: 500.0000" || e2e_fail "scaling page: $(e2e_row 10)"
e2e_keys Space
e2e_wait_text "LinearScaling     : Enable" 6
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 14
e2e_confirm_write "Configuration is successful" 17
e2e_wait_text "Scaling Range:" 20
e2e_wait_text "250.0000" 7
e2e_row 20 | grep -qF "0.0000        500.0000" || e2e_fail "scaling summary: $(e2e_row 20)"

# Alarm setting: momentary, written. After a page the menu is on its first tab again.
e2e_step Right Right
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_keys Enter
e2e_wait_text "Momentary" 14
e2e_step Down
e2e_keys Enter
e2e_wait_text "Momentary" 11
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 16
e2e_confirm_write "Now alarm setting is processing" 11 "Alarm setting is complete" 17
e2e_wait_text "TAVO-6834D Setup Program" 1
e2e_wait_text "Momentary" 11
e2e_back_to_chooser
e2e_row 6 | grep -qF "Momentary" || e2e_fail "the list does not show the alarm: $(e2e_row 6)"
e2e_back_to_menu_and_quit
e2e_pass "6834D scaling and alarm"
