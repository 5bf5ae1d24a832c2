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
# Run from a shell, as a user would, so that what the program leaves on the terminal can be read.
e2e_start_shell "$(printf '%q' "$TAVO_UTIL") --simulate=$(printf '%q' "$E2E_TMP/empty.net"); echo \"status=\$?\"; stty -a | grep -oE -- '(^| )-?icanon( |$)' | tr -d ' ' | sed 's/^/mode=/'; sleep 30"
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
e2e_wait_text "status=0"
e2e_wait_text "TAVO 6800 Series Setup/Utility Program Ver 3.04"
# The terminal is the shell's again: canonical input is back.
e2e_wait_text "mode=icanon"
e2e_pass
