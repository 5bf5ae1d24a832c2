#!/usr/bin/env bash
# The real program in an 80 x 25 terminal: splash, main screen, refused entries, quit, exit line, and
# the usage errors of the command line.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

out=$("$TAVO_UTIL" --bogus 2>&1); status=$?
[ $status -eq 2 ] || e2e_fail "--bogus exited $status"
grep -q "unknown option '--bogus'" <<<"$out" || e2e_fail "no message for --bogus: $out"
grep -q "^try 'tavo-util --help'$" <<<"$out" || e2e_fail "no pointer to --help for --bogus"
[ "$("$TAVO_UTIL" --version)" = "tavo-util 3.04" ] || e2e_fail "--version"
"$TAVO_UTIL" --help | grep -q -- "--simulate" || e2e_fail "--help"
# A network file that cannot be used is reported before any screen, naming the line.
printf 'model=6831 address=0x05 bogus=1\n' >"$E2E_TMP/bad.net"
out=$("$TAVO_UTIL" "--simulate=$E2E_TMP/bad.net" 2>&1 </dev/null); status=$?
[ $status -eq 2 ] && grep -q "line 1: unknown setting 'bogus'" <<<"$out" || e2e_fail "bad network file: $status $out"

# The first search of an empty network takes half a minute: a key stops it, and one more key, once the
# scan has stopped and waits, goes on to the main screen (keys typed before that wait are dropped).
stop_scan() {
    e2e_wait_text "Scanning for TAVO modules .."
    e2e_keys x
    local n=40
    while [ $n -gt 0 ]; do
        _e2e_has "No Modules found !" 8 && return 0
        sleep 0.25
        e2e_keys y
        n=$((n - 1))
    done
    e2e_fail "the stopped scan did not lead to the main screen"
}

# An empty simulated network: the search finds nothing.
echo "# nobody here" >"$E2E_TMP/empty.net"
# Run from a shell, as a user would, so that what the program leaves on the terminal can be read.
e2e_start_shell "$(printf '%q' "$TAVO_UTIL") --simulate=$(printf '%q' "$E2E_TMP/empty.net"); echo \"status=\$?\"; stty -a | grep -oE -- '(^| )-?icanon( |$)' | tr -d ' ' | sed 's/^/mode=/'; sleep 30"
e2e_wait_text "( Press any key to start )" 21
# The splash texts at their cells: the box's texts start at column 25, the prompt at 27 (the pane
# capture drops trailing blanks).
[ "$(e2e_row 9 | cut -c25-)" = "       TAVO 6800 Series" ] || e2e_fail "splash row 9: '$(e2e_row 9)'"
[ "$(e2e_row 11 | cut -c25-55)" = "Remote Data Acquisition Modules" ] || e2e_fail "splash row 11"
[ "$(e2e_row 13 | cut -c25-45)" = "         Version 3.04" ] || e2e_fail "splash row 13"
[ "$(e2e_row 21 | cut -c27-52)" = "( Press any key to start )" ] || e2e_fail "splash row 21"
case "$(e2e_colour_at 9 32)" in "15 1"*) ;; *) e2e_fail "splash box colours: $(e2e_colour_at 9 32)";; esac
case "$(e2e_colour_at 21 30)" in "15 3"*) ;; *) e2e_fail "splash prompt colours: $(e2e_colour_at 21 30)";; esac
e2e_keys Space
stop_scan
e2e_wait_text "COMport  Search  Setup  Run  Calibrate  Terminal  File  Quit" 1
e2e_row 25 | grep -q "Set the COM port and baudrate for use with the TAVO network" || e2e_fail "help line"
# Menu bar colours: the highlighted entry light grey on black, the others black on light grey with
# their hot letters in white; the help line yellow on cyan; the frame light grey on blue.
case "$(e2e_colour_at 1 4)" in "7 0"*) ;; *) e2e_fail "highlight colours: $(e2e_colour_at 1 4)";; esac
case "$(e2e_colour_at 1 12)" in "0 7"*) ;; *) e2e_fail "label colours: $(e2e_colour_at 1 12)";; esac
case "$(e2e_colour_at 1 11)" in "15 7"*) ;; *) e2e_fail "hot letter colours: $(e2e_colour_at 1 11)";; esac
case "$(e2e_colour_at 25 5)" in "14 3"*) ;; *) e2e_fail "help line colours: $(e2e_colour_at 25 5)";; esac
case "$(e2e_colour_at 3 2)" in "7 1"*) ;; *) e2e_fail "frame colours: $(e2e_colour_at 3 2)";; esac
e2e_keys Right
e2e_wait_text "Search for the installed modules in the TAVO network" 25
case "$(e2e_colour_at 1 12)" in "7 0"*) ;; *) e2e_fail "highlight did not move: $(e2e_colour_at 1 12)";; esac
e2e_keys Left
e2e_wait_text "Set the COM port and baudrate" 25
e2e_keys Left
e2e_wait_text "Quit the utility program" 25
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

# SIGTERM while at the menu: the terminal is restored all the same.
e2e_start_shell "$(printf '%q' "$TAVO_UTIL") --simulate=$(printf '%q' "$E2E_TMP/empty.net") & echo \$! >$(printf '%q' "$E2E_TMP/pid"); wait \$!; echo \"status=\$?\"; stty -a | grep -oE -- '(^| )-?icanon( |$)' | tr -d ' ' | sed 's/^/mode=/'; sleep 30"
e2e_wait_text "( Press any key to start )" 21
e2e_keys Space
stop_scan
kill -TERM "$(cat "$E2E_TMP/pid")" || e2e_fail "no program to signal"
e2e_wait_text "status=143"
e2e_wait_text "mode=icanon"
e2e_pass
