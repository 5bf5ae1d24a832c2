#!/usr/bin/env bash
# What a new user and a fault trip over, on the real program: a terminal that cannot show the screen,
# the stopped scan, a port that would not open, keys while the terminal is too small, and a terminal
# that goes away under nohup while the Run display or the continuous entry polls.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
q() { printf '%q' "$1"; }

# A terminal without cursor addressing is refused before any screen, exit status 1.
e2e_start_shell_status "TERM=dumb $(q "$TAVO_UTIL") --simulate"
e2e_wait_text "status=1"
e2e_capture | grep -qF 'the terminal type "dumb" cannot place the cursor' || e2e_fail "no reason for TERM=dumb"

# A port that cannot be opened: the panel, and the reason beside the key help; Search says it again.
e2e_start "$TAVO_UTIL" --com1 /nonexistent/ttyTAVO
e2e_wait_text "( Press any key to start )" 21
e2e_keys Space
e2e_wait_text "No Modules found !" 8
e2e_wait_text "COM1: /nonexistent/ttyTAVO: no such device" 24
e2e_keys s
sleep 0.5
e2e_capture | grep -qF "Highest scanned address" && e2e_fail "Search ran without a line"
e2e_wait_text "COM1: /nonexistent/ttyTAVO: no such device" 24
e2e_quit_program

# While the terminal is too small, the title screen does not go on by itself and keys do nothing.
printf 'model=6831 address=0x01 range=0x05\n' >"$E2E_TMP/one.net"
e2e_start "$TAVO_UTIL" --simulate="$E2E_TMP/one.net"
e2e_wait_text "( Press any key to start )" 21
_tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
e2e_wait_text "Please enlarge"
e2e_keys Space
sleep 5  # more than twice the title screen's own wait
_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_text "( Press any key to start )" 21
e2e_capture | grep -qF "Scanning" && e2e_fail "the search started behind the request to enlarge"
e2e_keys Space
e2e_wait_text "Scanning for TAVO modules .."
e2e_keys x
e2e_wait_text "Scan stopped at address " 25
e2e_row 25 | grep -qE "Scan stopped at address [0-9]+, 1 module found: press any key to go on \.\." ||
    e2e_fail "stopped help line: '$(e2e_row 25)'"
e2e_keys y
e2e_wait_text "Partial list: the scan stopped at address" 24
e2e_wait_text "  1(01H) 6831" 6
_tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
e2e_wait_text "Please enlarge"
e2e_keys q
sleep 0.3
e2e_keys Enter
sleep 0.3
_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_text "COMport  Search  Setup" 1
sleep 0.3
e2e_capture | grep -qF "Yes" && e2e_fail "a key typed while hidden opened the quit box"
[ -s "$E2E_TMP/.exit_status" ] && e2e_fail "a key typed while hidden ended the program"
e2e_quit_program

# Under nohup the hang-up signal is ignored: a terminal that goes away still ends the program soon
# (within half a second when measured: the bound is ten times that), and the port can be opened again.
e2e_serve_network "$E2E_TMP/one.net"

start_nohup() {
    rm -f "$E2E_TMP/pid"
    e2e_start_shell "nohup $(q "$TAVO_UTIL") --com1 $(q "$E2E_TMP/ttySIM") --no-title --highest 1 >/dev/null 2>&1 & echo \$! >$(q "$E2E_TMP/pid"); wait"
    e2e_wait_text "  1(01H) 6831" 6 30
}
# Running: there and not a zombie (an orphan that ended may wait for a parent that never reaps it).
running() { local st; st=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${st:0:1}" != Z ]; }
hang_up_and_check() {  # what: the screen the terminal went away from
    local pid n=50
    pid=$(cat "$E2E_TMP/pid")
    running "$pid" || e2e_fail "$1: the program is not running"
    e2e_kill
    while [ $n -gt 0 ] && running "$pid"; do sleep 0.1; n=$((n - 1)); done
    running "$pid" && { kill -9 "$pid"; e2e_fail "$1: still running 5 s after the terminal went away"; }
    local out status
    out=$("$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --command '$012' 2>&1); status=$?
    [ $status -eq 0 ] || e2e_fail "$1: the port could not be opened again ($status): $out"
}

start_nohup
e2e_keys r
e2e_wait_text "DI/Counter" 4
hang_up_and_check "Run display"

start_nohup
e2e_keys t
e2e_wait_text "Single Line" 3
e2e_keys Down
sleep 0.3
e2e_keys Enter
e2e_wait_text "Terminal Emulation" 2
e2e_keys F10
e2e_wait_text "Command :" 7
e2e_type '$012'
e2e_keys Enter
e2e_wait_text "Press any key to stop" 25
hang_up_and_check "continuous entry"

e2e_pass
