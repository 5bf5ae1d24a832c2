#!/usr/bin/env bash
# The data logger's memory in the real program against tavo-sim on a pty: the 6838M's "Memory setting"
# entry, a transfer of its mixed memory into the file "a" of the program's directory, and the viewer
# showing that file's first page.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

net="$E2E_TMP/logger.net"
echo "model=6838M address=0x38 storage=2 records=3 events=2" >"$net"

e2e_serve_network "$net"
e2e_start_on_network

e2e_open_setup 6838M
e2e_wait_text "Memory setting" 3
e2e_step Right Right
e2e_keys Enter
e2e_wait_text "TAVO-6838 Memory Setup Program" 1
# Operation setting, then its second line: the transfer.
e2e_step Right Right
e2e_keys Enter
e2e_wait_text "Transfer data to host:" 13
e2e_step Down
e2e_keys Enter
e2e_wait_text "Data transfer complete." "" 30
e2e_row 25 | grep -q 'Records written to the file "a" in the program.s directory' || e2e_fail "the help line does not name the file: $(e2e_row 25)"
file="$E2E_TMP/a"
[ -f "$file" ] || e2e_fail "no file a in the program's directory"
[ "$(stat -c %s "$file")" = $((2 + 5 * 65)) ] || e2e_fail "file a has $(stat -c %s "$file") bytes"
[ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "0500" ] || e2e_fail "header: $(head -c 2 "$file" | od -An -tx1)"
e2e_step Space Escape
e2e_wait_text "Data Reading" 3
sleep 0.3
e2e_step Right
e2e_keys Enter
e2e_wait_text "PAGE :    0" 7
# The records as the simulated memory holds them: three standard, two events with their times.
rows=(
    "Record    0:CH=0,Data=253.8800"
    "Record    1:CH=1,Data=338.9400"
    "Record    2:CH=2,Data=841.1000"
    "Record    0:CH=4,Data=961.5000,time_interval=37 seconds"
    "Record    1:CH=5,Data=964.0000,time_interval=74 seconds"
)
for i in "${!rows[@]}"; do
    e2e_row $((8 + i)) | grep -qF "║${rows[$i]} " || e2e_fail "row $((8 + i)): $(e2e_row $((8 + i)))"
done
e2e_row 13 | grep -q "Record" && e2e_fail "a sixth record: $(e2e_row 13)"
e2e_step Escape
e2e_keys Escape
e2e_wait_text "TAVO-6838M Setup Program" 1
e2e_leave_setup_and_quit
e2e_pass "logger transfer and its first page"
