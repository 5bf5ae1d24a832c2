# End-to-end harness: a program in a detached tmux pane of exactly 80 x 25, driven by keys and read
# back as text. Source it from a test run as `bash script <tavo-util path> <build dir>`:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                      # TAVO_UTIL, BUILD_DIR, TAVO_SIM, E2E_TMP; cleanup on exit
#   e2e_start "$TAVO_UTIL" --simulate  # runs in $E2E_TMP, TERM=xterm-256color, LC_ALL=C.UTF-8
#   e2e_wait_text "Search" 1           # text on row 1 (or anywhere without a row), within 10 s
#   e2e_keys Right Enter               # tmux key names; e2e_type for literal text
#   e2e_row 25                         # one row of the pane as text
#   e2e_capture -e                     # the whole pane, -e with colour escapes
#   e2e_wait_exit                      # waits for the end; the exit status is in E2E_STATUS
#   e2e_pass / e2e_fail "why"
#
# and for a journey against a network of its own:
#
#   e2e_serve_network "$net"           # tavo-sim on the pty $E2E_TMP/ttySIM (e2e_serve_tcp: a port)
#   e2e_start_on_network               # the program on it, at the main menu
#   e2e_open_setup 6832                # Setup, the first module, its setup program
#   e2e_step Down Enter                # keys one at a time
#   e2e_confirm_write "Configuration is successful" 17
#   e2e_leave_setup_and_quit
#
# Every wait is bounded (E2E_TIMEOUT seconds, default 10) and polls the pane every 0.1 s. A bound is
# a limit for a program that has stopped answering, many times what the step takes on a busy machine.
#
# Each journey has its own tmux server (socket name from its pid), its own directory, pty and ports,
# so that any number of them run at once. A journey that needs only its network's modules starts
# with --no-title and --highest at its network's highest address (e2e_start_on_network,
# e2e_start_simulated); the journeys of the title screen and of the full search start as a user does.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SESSION=e2e

e2e_init() {
    TAVO_UTIL=${1:?usage: script <tavo-util path> <build dir>}
    BUILD_DIR=${2:?usage: script <tavo-util path> <build dir>}
    # Absolute, since the program runs in a directory of its own.
    BUILD_DIR=$(cd "$BUILD_DIR" && pwd) || exit 1
    case $TAVO_UTIL in /*) ;; *) TAVO_UTIL="$PWD/$TAVO_UTIL" ;; esac
    TAVO_SIM="$BUILD_DIR/tavo-sim"
    unset TMUX  # our own server, even when run from inside tmux
    command -v tmux >/dev/null || { echo "e2e: tmux is not installed" >&2; exit 1; }
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tavo-e2e.XXXXXX")
    E2E_SOCKET="tavo-e2e-$$-$RANDOM"
    cat >"$E2E_TMP/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal xterm-256color
set -g remain-on-exit on
set -g escape-time 0
set -g history-limit 0
EOF
    E2E_PIDS=()
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# e2e_stop_pid PID: ends a process the journey started in the background, for sure (a server whose
# configuration or bind failed may stay alive listening nowhere). Only a child of this shell: a pid
# that has ended may be another program's by now.
e2e_stop_pid() {
    [ -n "$1" ] || return 0
    [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$$" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# e2e_background PID: a process of the journey's own, ended when the journey ends.
e2e_background() { E2E_PIDS+=("$1"); }

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do e2e_stop_pid "$pid"; done
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

_tmux() { tmux -u -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# e2e_start COMMAND [ARGS...]: a fresh session running the command (any earlier one is ended).
e2e_start() {
    e2e_kill
    rm -f "$E2E_TMP/.exit_status"
    local cmd="" a
    for a in "$@"; do cmd+=" $(printf '%q' "$a")"; done
    _tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
        "cd $(printf '%q' "$E2E_TMP") && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $cmd; echo \$? >.exit_status" ||
        e2e_fail "cannot start tmux"
    _tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null 2>&1 || true
}

# e2e_start_shell 'SHELL TEXT': as e2e_start, for a command line that needs the shell.
e2e_start_shell() { e2e_start bash -c "$1"; }

e2e_kill() { _tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1 || true; }

e2e_keys() { _tmux send-keys -t "$E2E_SESSION" "$@"; }
e2e_type() { _tmux send-keys -t "$E2E_SESSION" -l "$1"; }

# e2e_capture [-e]: the pane, 25 lines of text (-e: with the colour escapes).
e2e_capture() { _tmux capture-pane -p -t "$E2E_SESSION" "$@"; }

# e2e_row N: row N (1-based) as text (tmux drops trailing blanks).
e2e_row() { e2e_capture | sed -n "${1}p"; }

# e2e_colour_at ROW COL: the colours of one cell as PC colour numbers, "FG BG" (0 black, 1 blue, ...
# 7 light grey, 15 white), "d" for the terminal's default, then "bold", "blink", "reverse" when set
# (bold only for a default foreground). A blank's foreground may read "d"; a blank cleared at the end
# of a row is not reported at all (nothing printed).
e2e_colour_at() {
    e2e_capture -e -N | LC_ALL=C awk -v R="$1" -v C="$2" '
        function reset() { fg = -1; bg = -1; bold = 0; blink = 0; rev = 0 }
        function apply(params,   p, n, k, v) {
            if (params == "") { reset(); return }
            n = split(params, p, ";")
            for (k = 1; k <= n; k++) {
                v = p[k] + 0
                if (v == 0) reset()
                else if (v == 1) bold = 1
                else if (v == 22) bold = 0
                else if (v == 5) blink = 1
                else if (v == 25) blink = 0
                else if (v == 7) rev = 1
                else if (v == 27) rev = 0
                else if (v >= 30 && v <= 37) fg = v - 30
                else if (v == 39) fg = -1
                else if (v >= 40 && v <= 47) bg = v - 40
                else if (v == 49) bg = -1
                else if (v >= 90 && v <= 97) fg = v - 90 + 8
                else if (v >= 100 && v <= 107) bg = v - 100 + 8
                else if ((v == 38 || v == 48) && p[k + 1] == 5) {
                    if (v == 38) fg = p[k + 2] + 0; else bg = p[k + 2] + 0
                    k += 2
                }
            }
        }
        function pc(c) { if (c < 0) return "d"; return (c >= 8 ? 8 : 0) + substr("04261537", c % 8 + 1, 1) }
        BEGIN { reset() }
        {
            line = $0; n = length(line); col = 0; i = 1
            while (i <= n) {
                c = substr(line, i, 1)
                if (c == "\033" && substr(line, i + 1, 1) == "[") {
                    j = i + 2
                    while (j <= n && substr(line, j, 1) !~ /[@-~]/) j++
                    if (substr(line, j, 1) == "m") apply(substr(line, i + 2, j - i - 2))
                    i = j + 1
                    continue
                }
                if (c == "\033") { i += 3; continue }
                if (c < "\200" || c >= "\300") {
                    col++
                    if (NR == R && col == C) {
                        f = fg; if (bold && f >= 0 && f < 8) f += 8
                        out = pc(f) " " pc(bg)
                        if (bold && f < 0) out = out " bold"
                        if (blink) out = out " blink"
                        if (rev) out = out " reverse"
                        print out
                        exit
                    }
                }
                i++
            }
        }'
}

# e2e_var FORMAT: a tmux format of the pane, e.g. '#{alternate_on}', '#{pane_dead}'.
e2e_var() { _tmux display-message -p -t "$E2E_SESSION" "$1"; }

_e2e_has() {  # text [row]
    if [ -n "${2:-}" ]; then e2e_row "$2" | grep -qF -- "$1"; else e2e_capture | grep -qF -- "$1"; fi
}

# e2e_wait_text TEXT [ROW] [SECONDS]: until the text shows (on the row); fails the test otherwise.
e2e_wait_text() {
    local n=$(( ${3:-$E2E_TIMEOUT} * 10 ))
    while [ "$n" -gt 0 ]; do
        _e2e_has "$1" "${2:-}" && return 0
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "\"$1\" did not show${2:+ on row $2} within ${3:-$E2E_TIMEOUT} s"
}

# e2e_wait_gone TEXT [ROW] [SECONDS]: until the text is no longer shown.
e2e_wait_gone() {
    local n=$(( ${3:-$E2E_TIMEOUT} * 10 ))
    while [ "$n" -gt 0 ]; do
        _e2e_has "$1" "${2:-}" || return 0
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "\"$1\" still shows${2:+ on row $2} after ${3:-$E2E_TIMEOUT} s"
}

# e2e_wait_exit [SECONDS]: once the pane's command has ended, its exit status is in E2E_STATUS.
e2e_wait_exit() {
    local n=$(( ${1:-$E2E_TIMEOUT} * 10 ))
    E2E_STATUS=
    while [ "$n" -gt 0 ]; do
        # The pane's shell writes the status down: tmux itself sometimes sees the pty close before
        # the exit and then has no status to give.
        if [ -s "$E2E_TMP/.exit_status" ]; then E2E_STATUS=$(cat "$E2E_TMP/.exit_status"); return 0; fi
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "the program did not end within ${1:-$E2E_TIMEOUT} s"
}

# e2e_quit_program: Quit from the main menu, Enter on "Yes" once the box shows, and a clean exit.
e2e_quit_program() {
    e2e_keys q
    e2e_wait_text "Yes" 3
    e2e_keys Enter
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
}

# e2e_start_shell_status 'SHELL TEXT': the command line in the pane, then "status=N" with its exit
# status, the pane kept open to be read.
e2e_start_shell_status() { e2e_start_shell "$1; echo \"status=\$?\"; sleep 30"; }

# e2e_step KEY...: one key at a time, each given time to be taken: a key typed ahead of the program's
# next read is dropped.
# e2e_memory_cap MB: caps the memory of what follows (call it in a subshell): the address space, or,
# under AddressSanitizer, which reserves terabytes of address space up front, the resident size.
e2e_memory_cap() {
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:hard_rss_limit_mb=$1"
    else
        ulimit -v $(($1 * 1000))
    fi
}

e2e_step() {
    local k
    for k in "$@"; do
        e2e_keys "$k"
        sleep 0.3
    done
}

# e2e_open_setup MODEL: Setup from the main menu, Enter on the highlighted module of the chooser, and
# its setup program's title on row 1.
e2e_open_setup() {
    e2e_keys u
    e2e_wait_text "<UP/DOWN> module select" 23
    e2e_keys Enter
    e2e_wait_text "TAVO-$1 Setup Program" 1
}

# e2e_confirm_write TEXT ROW [TEXT ROW]...: y to the write question, each text in turn on its row
# ("" for anywhere), within 30 s each (an EEPROM write takes several seconds), then a key to go on.
e2e_confirm_write() {
    e2e_keys y
    while [ $# -ge 2 ]; do
        e2e_wait_text "$1" "$2" 30
        shift 2
    done
    e2e_keys Space
}

# e2e_range_below RANGE: on an open "Module setting" page whose second item is the input range, that
# item's list, the range below the module's own (RANGE, shown on row 12), and Esc to the question
# whether to write it.
e2e_range_below() {
    e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
    e2e_step Down
    e2e_keys Enter
    e2e_wait_text "<UP/DOWN> item select     <ENTER> confirm" 24
    e2e_step Down
    e2e_keys Enter
    e2e_wait_text "$1" 12
    e2e_keys Escape
    e2e_wait_text "Write setting to EEPROM of the module (Y/N)?" 17
}

# e2e_back_to_chooser: Esc from a setup program back to the module chooser.
e2e_back_to_chooser() {
    e2e_keys Escape
    e2e_wait_text "<UP/DOWN> module select" 23 20
}

# e2e_back_to_menu_and_quit [HELP]: Esc to the main menu (HELP, default the Setup entry's, on the help
# line), then Quit.
e2e_back_to_menu_and_quit() {
    e2e_keys Escape
    e2e_wait_text "${1:-Configure a selected module}" 25
    sleep 0.5  # the menu reads its key once the screen is drawn
    e2e_quit_program
}

# e2e_leave_setup_and_quit: from a setup program to the chooser, to the menu, then Quit.
e2e_leave_setup_and_quit() {
    e2e_back_to_chooser
    e2e_back_to_menu_and_quit
}

# e2e_wait_file PATH [SECONDS]: until the file exists and is not empty.
e2e_wait_file() {
    local n=$(( ${2:-$E2E_TIMEOUT} * 10 ))
    while [ "$n" -gt 0 ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "$1 did not appear within ${2:-$E2E_TIMEOUT} s"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if _tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
        echo "---- pane ----" >&2
        e2e_capture >&2 || true
        echo "--------------" >&2
    fi
    exit 1
}

e2e_pass() { echo "PASS${1:+: $1}"; exit 0; }

# e2e_highest_address FILE: the highest module address a network file names (0 for none).
e2e_highest_address() {
    local a max=0
    for a in $(grep -o 'address=[0-9A-Fa-fx]*' "$1" | cut -d= -f2); do
        [ $((a)) -gt $max ] && max=$((a))
    done
    echo "$max"
}

# _e2e_sim_ready OUT: until the tavo-sim writing to OUT says it is ready.
_e2e_sim_ready() {
    for _ in $(seq 100); do grep -q ready "$1" && return 0; sleep 0.1; done
    e2e_fail "tavo-sim did not start: $(cat "$1")"
}

# e2e_serve_network [FILE]: tavo-sim serving the network file (the built-in network without one) on
# the pty $E2E_TMP/ttySIM until the journey ends. E2E_HIGHEST: the file's highest address (255 for the
# built-in network).
e2e_serve_network() {
    local out="$E2E_TMP/sim.out" sim_args=()
    [ $# -gt 0 ] && sim_args=(--network "$1")
    "$TAVO_SIM" --pty "$E2E_TMP/ttySIM" "${sim_args[@]}" >"$out" 2>&1 &
    E2E_SIM_PID=$!
    e2e_background $E2E_SIM_PID
    _e2e_sim_ready "$out"
    E2E_HIGHEST=255
    [ $# -gt 0 ] && E2E_HIGHEST=$(e2e_highest_address "$1")
}

# e2e_serve_tcp [FILE]: tavo-sim serving the network on a free loopback port until the journey ends;
# E2E_TCP is the port's name for --com1 (tcp:127.0.0.1:PORT).
e2e_serve_tcp() {
    local out="$E2E_TMP/tcp.out" sim_args=() port
    [ $# -gt 0 ] && sim_args=(--network "$1")
    "$TAVO_SIM" --tcp 0 "${sim_args[@]}" >"$out" 2>&1 &
    e2e_background $!
    _e2e_sim_ready "$out"
    port=$(sed -n 's/^ready tcp 127.0.0.1:\([0-9]*\) .*/\1/p' "$out")
    [ -n "$port" ] || e2e_fail "tavo-sim --tcp gave no port: $(cat "$out")"
    E2E_TCP="tcp:127.0.0.1:$port"
}

# e2e_start_to_menu HIGHEST ARGS...: the program with the ARGS, without the title screen and searching
# up to HIGHEST, through its start-up search to the main menu. An address costs the search at most
# about 0.15 s; the bound is many times that.
e2e_start_to_menu() {
    local highest=$1
    shift
    e2e_start "$TAVO_UTIL" "$@" --no-title --highest "$highest"
    e2e_wait_text "Configure a selected module" 25 $((30 + highest / 2))
}

# e2e_start_on_network [ARGS...]: e2e_start_to_menu on the served network's pty, up to its highest
# address.
e2e_start_on_network() { e2e_start_to_menu "$E2E_HIGHEST" --com1 "$E2E_TMP/ttySIM" "$@"; }

# e2e_start_simulated FILE [ARGS...]: e2e_start_to_menu on the program's own simulated network from
# FILE, up to its highest address.
e2e_start_simulated() {
    local file=$1
    shift
    e2e_start_to_menu "$(e2e_highest_address "$file")" --simulate="$file" "$@"
}
