# Keys typed on a real terminal (tmux's xterm encoding through a pty) reach the program as PC key codes.
# The program is the terminal benchmark's hold mode, which shows the codes of the last two keys on rows
# 21 and 20.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
BENCH="$BUILD_DIR/bench_terminal_bytes"
[ -x "$BENCH" ] || e2e_fail "$BENCH is not built"

e2e_start "$BENCH" --hold
e2e_wait_text "COMport" 1

# key name for tmux, code expected
cases=(
    "Up 200" "Down 208" "Left 203" "Right 205" "PageUp 201" "PageDown 209" "Home 199" "End 207"
    "IC 210" "DC 211" "F1 187" "F2 188" "F3 189" "F4 190" "F5 191" "F6 192" "F7 193" "F8 194"
    "F9 195" "F10 196" "Enter 13" "BSpace 8" "Tab 9" "Escape 27" "Space 32" "C-a 1" "C-s 19" "x 120"
    "S-Up 200" "C-Right 205" "M-PageDown 209"
)
last=""
for c in "${cases[@]}"; do
    name=${c% *}
    code=${c#* }
    # A different key in between, so that the same code twice still shows a change.
    if [ "$last" = "$code" ]; then e2e_keys z; e2e_wait_text "Key: 122" 21; fi
    e2e_keys "$name"
    e2e_wait_text "Key: $(printf '%-3d' "$code")" 21 || e2e_fail "$name did not give $code"
    last=$code
done

# Esc and a letter typed in one go are both keys; a character of code page 437 comes as its byte.
e2e_type "A"
e2e_wait_text "Key: 65 " 21
e2e_keys Escape w
e2e_wait_text "Key: 119" 21
e2e_wait_text "Before: 27 " 20
e2e_type "°"
e2e_wait_text "Key: 248" 21

e2e_keys q
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "quit ended with status $E2E_STATUS"
e2e_pass "tmux keys decoded"
