#!/usr/bin/env bash
# F1's help on the main menu and the Run display, and T's trend on the Run display, on the real
# program: each opens over its screen and the screen is as it was after it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

printf 'model=6831 address=0x01 range=0x04 value=0.9 alarm=momentary high=0.8 low=0.1\n' >"$E2E_TMP/one.net"
e2e_start "$TAVO_UTIL" --simulate="$E2E_TMP/one.net"
e2e_wait_text "( Press any key to start )" 21
e2e_keys Space
e2e_wait_text "Scanning for TAVO modules .."
e2e_keys x
e2e_wait_text "Scan stopped at address " 25
e2e_keys y
e2e_wait_text "  1(01H) 6831" 6

# F1 on the menu bar: the help over the list, any key closes it, and the screen is as it was.
sleep 0.3
before=$(e2e_capture)
e2e_keys F1
e2e_wait_text "move along the menu bar"
e2e_capture | grep -qF "Any key closes this help" || e2e_fail "no closing line in the help"
e2e_keys x
e2e_wait_gone "move along the menu bar"
sleep 0.3
[ "$(e2e_capture)" = "$before" ] || e2e_fail "the menu screen changed after the help: $(e2e_capture)"

# Run: T and F1 in the free end of the help line.
e2e_keys r
e2e_wait_text "Display Input/output data from TAVO modules" 25
e2e_wait_text "<T> trend   <F1> help" 25
e2e_wait_text "  1(01H) 6831" 6

# T: the trend of the first module, with its reading and limits; Esc back to the Run display.
e2e_keys T
e2e_wait_text " Trend     1(01H)  6831" 1
e2e_wait_text "Last 0.9000 V" 2
e2e_wait_text "High limit 0.8000     Low limit 0.1000" 3
e2e_wait_text "<ESC> back to the Run display" 24
e2e_keys Escape
e2e_wait_text "Display Input/output data from TAVO modules" 25
e2e_wait_text "  1(01H) 6831" 6
e2e_row 4 | grep -qF "Address" || e2e_fail "Run headings not back: '$(e2e_row 4)'"
e2e_capture | grep -qF "Trend" && e2e_fail "the trend is still on show"

# F1 on the Run display, then any key: the rows go on.
e2e_keys F1
e2e_wait_text "DI/Counter: digital input / event count"
e2e_keys x
e2e_wait_gone "DI/Counter: digital input / event count"
e2e_wait_text "  1(01H) 6831" 6
e2e_wait_text "Display Input/output data from TAVO modules" 25

e2e_keys Escape
e2e_wait_text "Display Input/output data for selected modules" 25
sleep 0.3  # the menu discards keys typed before it waits
e2e_quit_program
e2e_pass
