#!/usr/bin/env bash
# The real program in an 80 x 25 terminal: splash, main screen, refused entries, quit, exit line, and
# the usage errors of the command line.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

out=$("$TAVO_UTIL" --bogus 2>&1); status=$?
[ $status -eq 2 ] || e2e_fail "--bogus exited $status"
grep -q "unknown option '--bogus'" <<<"$out" || e2e_fail "no message for --bogus: $out"
grep -q "^usage: tavo-util" <<<"$out" || e2e_fail "no usage for --bogus"
[ "$("$TAVO_UTIL" --version)" = "tavo-util 3.04" ] || e2e_fail "--version"
"$TAVO_UTIL" --help | grep -q -- "--simulate" || e2e_fail "--help"

# An empty simulated network: the search finds nothing.
echo "# nobody here" >"$E2E_TMP/empty.net"
e2e_start "$TAVO_UTIL" "--simulate=$E2E_TMP/empty.net"
e2e_wait_text "( Press any key to start )" 21
e2e_wait_text "TAVO 6800 Series" 9
e2e_keys Space
e2e_wait_text "No Modules found !" 8
e2e_wait_text "COMport  Search  Setup  Run  Calibrate  Terminal  File  Quit" 1
e2e_row 25 | grep -q "Set the COM port and baudrate for use with the TAVO network" || e2e_fail "help line"
e2e_keys Right
e2e_wait_text "Search for the installed modules in the TAVO network" 25
e2e_keys q
e2e_wait_text "No" 4
e2e_keys Escape
e2e_wait_gone "Yes" 3
# Keys typed ahead are dropped by the next key read, so each key waits for its screen.
e2e_keys q
e2e_wait_text "Yes" 3
e2e_keys Enter
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_wait_text "TAVO 6800 Series Setup/Utility Program Ver 3.04"
e2e_pass
