# The user's terminal comes back as it was on every way out of a full-screen program: quit, SIGTERM,
# SIGHUP, SIGQUIT, Ctrl+C. The program is the terminal benchmark's hold mode, which draws a main screen
# and waits; a wrapper shell notes the tty settings before and after, and the exit status.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
BENCH="$BUILD_DIR/bench_terminal_bytes"
[ -x "$BENCH" ] || e2e_fail "$BENCH is not built"

# run_case NAME EXPECTED_STATUS ACTION [BENCH ARGS...]: ACTION is a key list for tmux, or "kill SIG".
run_case() {
    local name=$1 want=$2 action=$3
    shift 3
    local d="$E2E_TMP/$name"
    mkdir -p "$d"
    local q_bench q_d
    q_bench=$(printf '%q' "$BENCH")
    q_d=$(printf '%q' "$d")
    e2e_start_shell "stty -a > $q_d/before
bash -c 'echo \$\$ > $q_d/pid; exec $q_bench --hold $*'
echo \$? > $q_d/status
stty -a > $q_d/after
echo RESTORE-CHECK-DONE
exec sleep 300"
    e2e_wait_text "COMport" 1
    e2e_wait_text "Configure a selected module" 25

    if [ "${action%% *}" = kill ]; then
        kill "-${action#kill }" "$(cat "$d/pid")"
    else
        # shellcheck disable=SC2086
        e2e_keys $action
    fi
    e2e_wait_text "RESTORE-CHECK-DONE"
    e2e_wait_file "$d/after"

    local got
    got=$(cat "$d/status")
    [ "$got" = "$want" ] || e2e_fail "$name: exit status $got, expected $want"
    diff "$d/before" "$d/after" >&2 || e2e_fail "$name: the tty settings differ after the exit"
    grep -qE '(^| )icanon( |$)' "$d/after" && grep -qE '(^| )echo( |$)' "$d/after" ||
        e2e_fail "$name: the tty is not in canonical mode with echo"
    [ "$(e2e_var '#{alternate_on}')" = 0 ] || e2e_fail "$name: the alternate screen is still on"
    [ "$(e2e_var '#{cursor_flag}')" = 1 ] || e2e_fail "$name: the cursor is still hidden"
    e2e_capture | grep -q "COMport" && e2e_fail "$name: the program's screen is still shown"
    echo "ok: $name"
}

# First, what the screen looks like: code page 437 frames and signs as Unicode, PC colours, the
# highlight moving.
e2e_start "$BENCH" --hold
e2e_wait_text "COMport  Search  Setup" 1
e2e_row 3 | grep -q "╔═══" || e2e_fail "the double frame is not drawn"
e2e_row 6 | grep -q "760 °C" || e2e_fail "the degree sign is not shown"
e2e_row 12 | grep -q "10 kΩ" || e2e_fail "the omega sign is not shown"
e2e_row 18 | grep -q "░▒▓█" || e2e_fail "the shades are not shown"
expect_colour() {  # row col colours what
    local got
    got=$(e2e_colour_at "$1" "$2")
    [ "$got" = "$3" ] || e2e_fail "$4: colours \"$got\" at row $1 column $2, expected \"$3\""
}
expect_colour 4 2 "7 1" "work area frame, light grey on blue"
expect_colour 1 3 "0 7" "menu label, black on light grey"
expect_colour 1 2 "15 7" "hot letter, white on light grey"
expect_colour 1 19 "7 0" "highlighted entry, light grey on black"
expect_colour 16 48 "15 4" "message box, white on red"
expect_colour 21 77 "14 1 blink" "blinking yellow on blue"
expect_colour 25 3 "14 3" "help line, yellow on cyan"
e2e_keys Right
e2e_wait_text "Display Input/output data" 25
expect_colour 1 26 "7 0" "moved highlight"
expect_colour 1 19 "0 7" "entry left by the highlight"
e2e_keys q
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "quit ended with status $E2E_STATUS"

# Monochrome: light backgrounds inverse, no colours.
e2e_start "$BENCH" --hold --mono
e2e_wait_text "COMport" 1
expect_colour 4 2 "d d reverse" "monochrome frame"
expect_colour 1 19 "d d bold" "monochrome highlight"
e2e_kill

# The window smaller than 80 x 25 asks to be enlarged; back at 80 x 25 the screen is whole again.
e2e_start "$BENCH" --hold
e2e_wait_text "COMport" 1
_tmux resize-window -t "$E2E_SESSION" -x 70 -y 20
e2e_wait_text "Please enlarge the terminal to at least 80 x 25"
e2e_wait_text "(now 70 x 20)"
_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_text "COMport" 1
e2e_wait_text "<ENTER> confirm" 24
e2e_kill

run_case quit 0 "q"
run_case sigterm 143 "kill TERM"
run_case sighup 129 "kill HUP"
run_case sigquit 131 "kill QUIT"
run_case ctrl-c 130 "C-c"
run_case mono-sigterm 143 "kill TERM" --mono

e2e_pass "terminal restored on every way out"
