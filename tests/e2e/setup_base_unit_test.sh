#!/usr/bin/env bash
# The 7800 base unit's setup in the real program against tavo-sim on a pty: its four panes with live
# data, then a whole firmware download from the "Download Firmware" tab to a unit reset into its
# loader at address 0, the progress bar reaching 100 %, and the program ending after it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/base_unit_lib.sh"

net="$E2E_TMP/setup_base_unit.net"
cat >"$net" <<'NET'
model=7800 address=0x20 firmware=B1.0 slot0=7837 slot0.value=1.25 slot1=7844 slot2=7870 slot2.inputs=0x0300 slot3=7878
model=7800 address=0x00 loader=on
NET
# Images of letters only, so that no block looks like a command to the unit at 0x20.
head -c 3000 /dev/zero | tr '\0' 'A' >"$E2E_TMP/download.img"
head -c 20000 /dev/zero | tr '\0' 'B' >"$E2E_TMP/rsrom.img"

e2e_serve_network "$net"
e2e_start_on_network

e2e_open_setup 7800
e2e_wait_text "Firmware Ver. B1.0" 1
e2e_wait_text "Slot 0 TAVO-7837" 4
e2e_wait_text "Ch0=    1.2500" 9
e2e_wait_text "Ch0= 04.000   mA" 5
e2e_wait_text "Data:  5  1 0 1 0 0 0 0 0" 17
e2e_wait_text "Out data: ON  ON  OFF OFF OFF OFF" 16
e2e_row 3 | grep -qF "Address  :   32(20h)" || e2e_fail "system line: $(e2e_row 3)"

e2e_base_firmware_download
# The setup program is over: back in the module chooser.
e2e_back_to_menu_and_quit
e2e_pass "7800 setup: panes shown, firmware downloaded from its tab"
