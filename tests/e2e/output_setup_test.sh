#!/usr/bin/env bash
# The output setups in the real program against tavo-sim on a pty: a 6841's output stepped with Up on
# its Output data page, then a 6844 channel's slew rate changed on its Channel setting page and shown
# on the redrawn screen.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/output.net"
{
    echo "model=6841 address=0x01 range=0x30 output=10 firmware=C1.0"
    echo "model=6844 address=0x02"
} >"$net"

e2e_serve_network "$net"
e2e_start_on_network

# 6841: Output data, Up from 10 mA.
e2e_open_setup 6841
e2e_wait_text "10.000 mA" 7
e2e_step Right
e2e_keys Enter
e2e_wait_text "<TAB> keyin a value" 24
e2e_keys Up
e2e_wait_text "10.005  mA" 7
e2e_step Escape
e2e_back_to_chooser

# 6844: Channel setting of channel 1, slew 0.500 -> 1.0 mA/sec.
e2e_step Down
e2e_keys Enter
e2e_wait_text "TAVO-6844 Setup Program" 1
e2e_wait_text " 0.500 mA/sec" 13
e2e_step Left
e2e_keys Enter
e2e_wait_text "Channel 3" 7
e2e_step Down
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_step Down
e2e_keys Enter
e2e_wait_text "immediate changed" 6
e2e_step Down Enter
e2e_keys Escape
e2e_wait_text "Now Configuration is processing" 7
e2e_wait_text "Configuration is successful" 17 20
e2e_keys Space
e2e_wait_text "TAVO-6844 Setup Program" 1
e2e_wait_text "   1.0 mA/sec" 13
e2e_leave_setup_and_quit
e2e_pass "output setups"
