#!/usr/bin/env bash
# A 7800's slot pages in the real program against tavo-sim on a pty: a 7838 card's range changed from
# its slot menu and written, and a high alarm of a channel set to momentary; the line trace shows the
# exact commands and the pane the new range.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/base_unit_lib.sh"

net="$E2E_TMP/setup_base_slot.net"
echo 'model=7800 address=0x21 slot0=7838' >"$net"
e2e_serve_network "$net"
e2e_start_on_network --trace "$E2E_TMP/line.trace"

e2e_open_setup 7800
e2e_wait_text "Input range     :T/C Type K" 5

# choose_slot0: Enter on "Module setting", then Enter on slot 0 once its title is highlighted (light
# green on red), and the slot menu opens.
choose_slot0() {
    e2e_keys Enter
    for _ in $(seq 50); do [ "$(e2e_colour_at 4 13)" = "10 4" ] && break; sleep 0.1; done
    [ "$(e2e_colour_at 4 13)" = "10 4" ] || e2e_fail "slot 0 not highlighted: $(e2e_colour_at 4 13)"
    e2e_keys Enter
    e2e_wait_text "I/O type" 6
}
e2e_base_tab 19 Right
choose_slot0
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
# The range list opens on the card's T/C Type K; Up to T/C Type J, Enter stores it, Esc ends the items.
e2e_keys Enter
e2e_wait_text "T/C Type B" 20
e2e_step Up
e2e_keys Enter
e2e_wait_gone "T/C Type B" 20
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 17
e2e_row 9 | grep -qF "Input range     : T/C Type J" || e2e_fail "confirmation: $(e2e_row 9)"
e2e_keys y
e2e_wait_text "Configuration is successful" "" 30
sleep 0.3
e2e_keys Space
e2e_wait_text "Input range     :T/C Type J" 5 20
grep -qF 'TX $21S0A0E00<0D>' "$E2E_TMP/line.trace" || e2e_fail "no range command in the trace"

# The slot menu's "Alarm": the high alarms of the card, channel 0 set to momentary.
e2e_wait_text "<LEFT/RIGHT> menu select" 24
for _ in $(seq 50); do [ "$(e2e_colour_at 2 19)" = "15 4" ] && break; sleep 0.1; done
choose_slot0
e2e_step Down
e2e_keys Enter
e2e_wait_text "High alarm" 7
e2e_keys Enter
e2e_wait_text "Slot 0 TAVO-7838 High alarm setting" 5
e2e_wait_text "Alarm_type" 8
e2e_keys Enter
e2e_wait_text "High alarm state            =" 14
e2e_keys Enter
e2e_wait_text "Momentary" 16
e2e_step Down Enter
# The limit, output mode, slot, channel and clear-latch items follow; Esc ends them.
e2e_keys Escape
e2e_wait_text "Do you want to write alarm to eeprom ?(y/n)" 20
e2e_keys y
e2e_wait_text "Alarm setting is complete" "" 30
sleep 0.3
e2e_keys Space
e2e_wait_text "Momentary" 9
grep -qF 'TX $21S0C0AHM<0D>' "$E2E_TMP/line.trace" || e2e_fail "no alarm mode command in the trace"
grep -qF 'TX $21S0C0AHEE<0D>' "$E2E_TMP/line.trace" || e2e_fail "no alarm enable command in the trace"
e2e_keys Escape
e2e_wait_gone "Alarm_type" 8
e2e_leave_setup_and_quit
e2e_pass "7800 slot pages: a range and a high alarm written"
