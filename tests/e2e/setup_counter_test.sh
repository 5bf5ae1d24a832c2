#!/usr/bin/env bash
# The counter setup in the real program against tavo-sim on a pty: a 6890 chosen in the module list,
# counter 1's preset enabled with a preset value and an initial value, written with y, and the form
# opened again showing what the module now holds.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/setup_counter.net"
echo "model=6890 address=0x20 range=0x50 limit0=50 limit1=70 preset0=5 preset1=9 max1=1000" >"$net"

e2e_serve_network "$net"
e2e_start_on_network

e2e_open_setup 6890
e2e_wait_text "Counter setting" 3
e2e_step Right Right Right
e2e_keys Enter
e2e_wait_text "CN1"
e2e_step Down
e2e_keys Enter
e2e_wait_text "Preset value      :"
e2e_capture | grep -qE "Initial value +: +0000000009 " || e2e_fail "the form does not show the module's initial value 9"
# Status, Clear count, Max. count passed; Preset mode: its list, "Enable "; preset 1234; initial 77.
e2e_step Down Down Down Enter Down Enter
# One key at a time: the editor drops keys typed ahead of it.
for c in 1 2 3 4; do
    e2e_type "$c"
    sleep 0.3
done
e2e_step Enter
for c in 7 7; do
    e2e_type "$c"
    sleep 0.3
done
e2e_step Enter
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?"
e2e_confirm_write "Counter setting is complete" 17
sleep 0.5
# The form again: both values read back from the module.
e2e_keys Enter
e2e_wait_text "Preset value      :"
e2e_wait_text "0000001234"
e2e_capture | grep -qE "Preset value +: +0000001234 " || e2e_fail "preset value not read back"
e2e_capture | grep -qE "Initial value +: +0000000077 " || e2e_fail "initial value not read back"
e2e_capture | grep -qE "Preset mode +: +Enable" || e2e_fail "preset mode not read back"
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?"
e2e_step n Escape
e2e_leave_setup_and_quit
e2e_pass "counter preset written and read back"
