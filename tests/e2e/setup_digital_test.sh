#!/usr/bin/env bash
# The 6878 relay module's setup in the real program against tavo-sim on a pty: its relays live, one
# switched on the output page and shown by the next reads, then a new address written and the module
# listed there.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/setup_digital.net"
echo "model=6878 address=0x02 do=0x05 firmware=D2.0" >"$net"

e2e_serve_network "$net"
e2e_start_on_network
e2e_row 6 | grep -qF "Relay output" || e2e_fail "the 6878 is not on the first line: $(e2e_row 6)"

e2e_open_setup 6878
e2e_wait_text "Firmware Ver. D2.0" 1
e2e_wait_text " Outdata :   ON    OFF   ON    OFF" 8
e2e_step Right
e2e_keys Enter
e2e_wait_text "<SPACE> change relay status    <LEFT/RIGHT> select relay channel" 24
e2e_step Right
e2e_keys Space
e2e_wait_text " Outdata :   ON    ON    ON    OFF" 8
e2e_keys Escape
# Back on the tab menu: the live reads show what the module now has.
e2e_wait_text "<RIGHT/LEFT> menu select      <ENTER> confirm" 24
e2e_wait_text " Outdata :   ON    ON    ON    OFF" 8
# The menu is on its first tab again after a page: Module setting.
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select      <ENTER> confirm" 24
e2e_type "9"
e2e_step Enter
e2e_keys Escape
e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 17
e2e_row 10 | grep -qF "Address   :   9(09H)" || e2e_fail "confirmation: $(e2e_row 10)"
e2e_confirm_write "Now Configure is processing" 7 "Configuration is successful" 17
e2e_wait_text "TAVO-6878 Setup Program" 1
e2e_wait_text "Address     :   9( 9h)" 11
e2e_wait_text " Outdata :   ON    ON    ON    OFF" 8
e2e_back_to_chooser
e2e_row 6 | grep -qF "  9(09H)" || e2e_fail "the list does not show the new address: $(e2e_row 6)"
e2e_back_to_menu_and_quit
e2e_pass "6878 setup: relay switched, address written"
