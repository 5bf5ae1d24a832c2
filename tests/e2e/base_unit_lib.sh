# The 7800 base unit's setup in the journeys. Source it after lib.sh and e2e_init.

# e2e_base_tab COLUMN KEY: KEY (Left or Right) until the tab at COLUMN of row 2 is highlighted. The menu
# drops keys typed ahead of a pass of its live data, so every move waits for its tab.
e2e_base_tab() {
    e2e_keys "$2"
    for _ in $(seq 50); do [ "$(e2e_colour_at 2 "$1")" = "15 4" ] && return 0; sleep 0.1; done
    e2e_fail "the tab at column $1 is not highlighted: $(e2e_colour_at 2 "$1")"
}

# e2e_base_firmware_download: from the setup's menu on its first tab, Left to "Download Firmware", the
# questions answered (57600 baud, the default file), the progress bar to 100 %, and back in the module
# chooser once the program has ended.
e2e_base_firmware_download() {
    e2e_base_tab 48 Left
    e2e_keys Enter
    e2e_wait_text "TAVO-7800 Download Firmware Program" 1
    e2e_wait_text "Otherwise,  press the other key to continue..." 9
    e2e_keys x
    e2e_wait_text "Your choice (1-4) :" 15
    e2e_keys 4
    e2e_wait_text "Download file name:" 16
    e2e_keys Enter
    e2e_wait_text "100 %" 18 180
    e2e_wait_text "Firmware download is completed," 18 30
    e2e_keys Space
    e2e_wait_text "<UP/DOWN> module select" 23 20
}
