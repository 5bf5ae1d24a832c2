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

e2e_start "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM"
e2e_wait_text "( Press any key to start )" 21
e2e_keys Space
e2e_wait_text "Configure a selected module" 25 90

# 6841: Output data, Up from 10 mA.
e2e_keys u
e2e_wait_text "<UP/DOWN> module select" 23
e2e_keys Enter
e2e_wait_text "TAVO-6841 Setup Program" 1
e2e_wait_text "10.000 mA" 7
e2e_keys Right
sleep 0.3
e2e_keys Enter
e2e_wait_text "<TAB> keyin a value" 24
e2e_keys Up
e2e_wait_text "10.005  mA" 7
e2e_keys Escape
sleep 0.3
e2e_keys Escape
e2e_wait_text "<UP/DOWN> module select" 23

# 6844: Channel setting of channel 1, slew 0.500 -> 1.0 mA/sec.
e2e_keys Down
sleep 0.3
e2e_keys Enter
e2e_wait_text "TAVO-6844 Setup Program" 1
e2e_wait_text " 0.500 mA/sec" 13
e2e_keys Left
sleep 0.3
e2e_keys Enter
e2e_wait_text "Channel 3" 7
e2e_keys Down
sleep 0.3
e2e_keys Enter
e2e_wait_text "<UP/DOWN> item select   <ENTER> confirm" 24
e2e_keys Down
sleep 0.3
e2e_keys Enter
e2e_wait_text "immediate changed" 6
e2e_keys Down
sleep 0.3
e2e_keys Enter
sleep 0.3
e2e_keys Escape
e2e_wait_text "Now Configuration is processing" 7
e2e_wait_text "Configuration is successful" 17 20
e2e_keys Space
e2e_wait_text "TAVO-6844 Setup Program" 1
e2e_wait_text "   1.0 mA/sec" 13
e2e_keys Escape
e2e_wait_text "<UP/DOWN> module select" 23
e2e_keys Escape
e2e_wait_text "Configure a selected module" 25
sleep 0.5
e2e_quit_program
e2e_pass "output setups"
