#!/usr/bin/env bash
# Calibrate in the real program against tavo-sim on a pty: a zero calibration of a 6831 (the screen
# naming the signal, Enter, the wait, the result) and a 4 mA trim of a 6841 (the drive to the point, a
# trim step, Enter).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/calibrate.net"
{
    echo "model=6831 address=0x01 range=0x05 value=0.02"
    echo "model=6841 address=0x05 range=0x30 output=12"
} >"$net"

e2e_serve_network "$net"
e2e_start_on_network

# A calibration ends on its result; a key goes back to the menu of calibrated functions, Esc to the
# module chooser.
calibration_done() {
    e2e_wait_text "Calibration is successful" 10 20
    e2e_keys Space
    e2e_wait_text "Select Calibrated functions" 25
    e2e_keys Escape
    e2e_wait_text "<UP/DOWN> module select" 23
}

e2e_keys l
e2e_wait_text "<UP/DOWN> module select" 23
e2e_keys Enter
e2e_wait_text "Zero Calibration" 3
e2e_row 4 | grep -qF "Span Calibration" || e2e_fail "the 6831 menu: $(e2e_row 4)"
e2e_keys Enter
e2e_wait_text "Press <Enter> to execute" 13
e2e_row 10 | grep -qF "Input Range      : +/-2.5V" || e2e_fail "zero screen: $(e2e_row 10)"
e2e_row 12 | grep -qF "Apply  0 V    to the input terminal of the module" || e2e_fail "zero screen: $(e2e_row 12)"
e2e_keys Enter
calibration_done

e2e_step Down
e2e_keys Enter
e2e_wait_text "4 mA Calibration" 3
e2e_keys Enter
e2e_wait_text "Model        : TAVO-6841" 7
e2e_row 9 | grep -qF "Output Range : 0 to 20 mA" || e2e_fail "4 mA screen: $(e2e_row 9)"
e2e_wait_text "<RIGHT> fast increase" 24
e2e_keys Right
sleep 0.5
e2e_keys Enter
calibration_done
e2e_back_to_menu_and_quit "Calibrate a selected module"
e2e_pass "calibrate zero and 4 mA trim"
