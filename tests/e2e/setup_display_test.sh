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

e2e_keys u
e2e_wait_text "<UP/DOWN> module select" 23
e2e_keys Enter
e2e_wait_text "TAVO-6834D Setup Program" 1
e2e_wait_text "LED display" 3
e2e_wait_text " 5.000 V" 7
e2e_row 20 | grep -qF "Scaling Range:" && e2e_fail "a summary while scaling is off: $(e2e_row 20)"

# Linear Scaling: enable it and write.
# One key at a time: a key typed ahead of the program's wait is dropped.
for _ in 1 2 3; do e2e_keys Right; sleep 0.3; done
e2e_keys Enter
e2e_wait_text "LinearScaling     : Disable" 6
e2e_row 10 | grep -qF "Scaling high limit: 500.0000" || e2e_fail "scaling page: $(e2e_row 10)"
e2e_keys Space
e2e_wait_text "LinearScaling     : Enable" 6
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 14
e2e_keys y
e2e_wait_text "Configuration is successful" 17 20
e2e_keys Space
e2e_wait_text "Scaling Range:" 20
e2e_wait_text "250.0000" 7
e2e_row 20 | grep -qF "0.0000        500.0000" || e2e_fail "scaling summary: $(e2e_row 20)"

# Alarm setting: momentary, written. After a page the menu is on its first tab again.
for _ in 1 2; do e2e_keys Right; sleep 0.3; done
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_keys Enter
e2e_wait_text "Momentary" 14
e2e_keys Down
sleep 0.3
e2e_keys Enter
e2e_wait_text "Momentary" 11
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 16
e2e_keys y
e2e_wait_text "Now alarm setting is processing" 11
e2e_wait_text "Alarm setting is complete" 17 20
e2e_keys Space
e2e_wait_text "TAVO-6834D Setup Program" 1
e2e_wait_text "Momentary" 11
e2e_keys Escape
e2e_wait_text "<UP/DOWN> module select" 23
e2e_row 6 | grep -qF "Momentary" || e2e_fail "the list does not show the alarm: $(e2e_row 6)"
e2e_keys Escape
e2e_wait_text "Configure a selected module" 25
sleep 0.5  # the menu reads its key once the screen is drawn
e2e_quit_program
e2e_pass "6834D scaling and alarm"
