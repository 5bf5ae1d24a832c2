# End-to-end harness: a program in a detached tmux pane of exactly 80 x 25, driven by keys and read
# back as text. Source it from a test run as `bash script <tavo-util path> <build dir>`:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                      # TAVO_UTIL, BUILD_DIR, TAVO_SIM, E2E_TMP; cleanup on exit
#   e2e_start "$TAVO_UTIL" --simulate  # the command runs with TERM=xterm-256color, LANG=C.UTF-8
#   e2e_wait_text "Search" 1           # text on row 1 (or anywhere without a row), within 10 s
#   e2e_keys Right Enter               # tmux key names; e2e_type for literal text
#   e2e_row 25                         # one row of the pane as text
#   e2e_capture -e                     # the whole pane, -e with colour escapes
#   e2e_wait_exit                      # waits for the end; the exit status is in E2E_STATUS
#   e2e_pass / e2e_fail "why"
#
# Every wait is bounded (E2E_TIMEOUT seconds, default 10) and polls the pane every 0.1 s.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SESSION=e2e

e2e_init() {
    TAVO_UTIL=${1:?usage: script <tavo-util path> <build dir>}
    BUILD_DIR=${2:?usage: script <tavo-util path> <build dir>}
    # Absolute, since the program runs in a directory of its own.
    BUILD_DIR=$(cd "$BUILD_DIR" && pwd) || exit 1
    case $TAVO_UTIL in /*) ;; *) TAVO_UTIL="$PWD/$TAVO_UTIL" ;; esac
    TAVO_SIM="$BUILD_DIR/tavo-sim"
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
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

_tmux() { tmux -u -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# e2e_start COMMAND [ARGS...]: a fresh session running the command (any earlier one is ended).
e2e_start() {
    e2e_kill
    local cmd="" a
    for a in "$@"; do cmd+=" $(printf '%q' "$a")"; done
    _tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
        "cd $(printf '%q' "$E2E_TMP") && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL= $cmd" ||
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
        if [ "$(e2e_var '#{pane_dead}')" = 1 ]; then E2E_STATUS=$(e2e_var '#{pane_dead_status}'); return 0; fi
        sleep 0.1
        n=$((n - 1))
    done
    e2e_fail "the program did not end within ${1:-$E2E_TIMEOUT} s"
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
