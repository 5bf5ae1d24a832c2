#!/usr/bin/env bash
# The terminal, the run display and the log file in the real program against a simulated network:
# a Single Line round trip (and a reply full of escape sequences that must not reach the terminal),
# live values on the run display, and File / Save writing TAVO.MAP.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/tools.net"
{
    echo "model=6831 address=0x01 range=0x0E"
    echo "model=6832 address=0x0A range=0x08"
    # A module whose version text is a clear-screen, a colour change, a title and a bell.
    printf 'model=6831 address=0x30 range=0x05 firmware=\033[2J\033[31mX\a\033]0;owned\a\n'
} >"$net"

# Keys typed ahead are dropped by the next key read: each character waits until its field shows it.
type_field() {  # text row prefix-on-screen
    local i
    for ((i = 0; i < ${#1}; i++)); do
        e2e_type "${1:i:1}"
        e2e_wait_text "$3${1:0:i+1}" "$2"
    done
}

e2e_start "$TAVO_UTIL" --simulate="$net" --no-title --highest "$(e2e_highest_address "$net")"
for _ in $(seq 1 300); do
    e2e_row 6 | grep -qF "  1(01H)" && break
    e2e_capture | grep -qF "No Modules found !" && e2e_fail "no search at start-up: the program's menu table has no network entries"
    sleep 0.1
done
e2e_wait_text "  1(01H)" 6
e2e_wait_text " 48(30H)" 8

# Terminal, Single Line: a command and its reply.
e2e_keys t
sleep 0.3
e2e_capture | grep -qF "not available yet" && e2e_fail "the Terminal entry is not wired: program_subsystems adds no tools entries"
e2e_wait_text "Single Line" 3
e2e_keys Enter
e2e_wait_text "Command :" 10
type_field '$012' 10 "Command : "
e2e_keys Enter
e2e_wait_text "!010E0600" 12
# The hostile reply shows as glyphs in the reply line; the screen around it is untouched.
# The field offers the last command again; the first character typed replaces it.
e2e_wait_text 'Command : $012' 10
type_field '$30F' 10 "Command : "
e2e_keys Enter
e2e_wait_text "!30" 12
row12=$(e2e_row 12)
# Every byte of the version text a glyph: ESC as its arrow, BEL as its bullet.
grep -qF '!30←[2J←[31mX•←]0;owned•' <<<"$row12" || e2e_fail "the reply is not on its line as glyphs: '$row12'"
e2e_row 1 | grep -q "COMport  Search  Setup  Run  Calibrate  Terminal  File  Quit" || e2e_fail "the screen was cleared"
e2e_row 8 | grep -q " 48(30H)" || e2e_fail "the module list above the pop-up was disturbed"
[ "$(e2e_var '#{pane_title}')" != owned ] || e2e_fail "the reply set the terminal's title"
case "$(e2e_colour_at 12 31)" in "15 0"*) ;; *) e2e_fail "reply colours: $(e2e_colour_at 12 31)";; esac
e2e_keys Escape
e2e_wait_gone "Command :" 10
e2e_keys Escape
e2e_wait_text "(Press any key to exit)" 13
e2e_keys Space
e2e_wait_gone "(Press any key to exit)" 13

# Run: the values of the 6832 move with time.
e2e_keys r
e2e_wait_text "DI/Counter" 4
e2e_wait_text " 10(0AH)" 7
e2e_wait_text "V" 7
first=$(e2e_row 7 | cut -c18-27)
changed=
for _ in $(seq 1 100); do
    sleep 0.1
    now=$(e2e_row 7 | cut -c18-27)
    if [ "$now" != "$first" ]; then changed=1; break; fi
done
[ -n "$changed" ] || e2e_fail "the run display's value stayed at '$first'"
e2e_row 6 | grep -q "T/C Type J" || e2e_fail "no remark on the first row"
e2e_keys Escape
e2e_wait_text "Display Input/output data for selected modules" 25

# File, Save with the default name.
e2e_keys f
e2e_wait_text "Save" 3
e2e_keys Enter
e2e_wait_text "Output file name =" 11
e2e_keys Enter
e2e_wait_file "$E2E_TMP/TAVO.MAP"
head -c 15 "$E2E_TMP/TAVO.MAP" | od -c | grep -q 'C   O   M   P   O   R   T   :       C   O   M   1  \\r  \\n' ||
    e2e_fail "TAVO.MAP does not start with the port line and CR LF: $(head -c 40 "$E2E_TMP/TAVO.MAP" | od -c)"
[ "$(grep -c $'\r$' "$E2E_TMP/TAVO.MAP")" -eq 10 ] || e2e_fail "TAVO.MAP does not hold ten CR LF lines"
LC_ALL=C grep -q $'^   1(01H) 6831  \xF8C   ' "$E2E_TMP/TAVO.MAP" || e2e_fail "no line for the module at 1"
e2e_keys Escape
e2e_wait_gone "Print" 4
e2e_quit_program
e2e_pass
