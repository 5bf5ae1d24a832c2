#!/usr/bin/env bash
# --backup and --restore on the real binaries: a network saved from tavo-sim on a pty, then changed
# and put back over TCP, writing only what differed; a failed backup keeps the old file.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

saved='model=6832 address=0x0A range=0x08 alarm=momentary high=7 low=-2
model=6837 address=0x37 range=0x08 mask=0x0F'
printf '%s\n' "$saved" >"$E2E_TMP/saved.net"
printf '%s\n' "$saved" | sed 's/high=7/high=9/; s/mask=0x0F/mask=0x03/' >"$E2E_TMP/changed.net"
file="$E2E_TMP/net.json"

# Saved over the pty: both modules, with the values the network file gives.
e2e_serve_network "$E2E_TMP/saved.net"
timeout 60 "$TAVO_UTIL" --com1 "$E2E_TMP/ttySIM" --highest 60 --backup "$file" 2>"$E2E_TMP/err"; status=$?
[ $status -eq 0 ] || e2e_fail "backup exited $status: $(cat "$E2E_TMP/err")"
[ "$(cat "$E2E_TMP/err")" = "tavo-util: 2 modules saved to '$file'" ] || e2e_fail "backup said: $(cat "$E2E_TMP/err")"
grep -q '"high_limit": 7.0' "$file" && grep -q '"channel_enable": 15' "$file" || e2e_fail "backup: $(cat "$file")"

# A backup that cannot search leaves the file as it was.
cp "$file" "$E2E_TMP/before"
"$TAVO_UTIL" --com1 /nonexistent/ttyTAVO --backup "$file" 2>/dev/null; status=$?
[ $status -eq 2 ] || e2e_fail "backup on a missing port exited $status"
cmp -s "$file" "$E2E_TMP/before" || e2e_fail "a failed backup changed the file"

# The changed network over TCP: the comparison, the restore, and nothing left to do afterwards.
e2e_serve_tcp "$E2E_TMP/changed.net"
tcp=$E2E_TCP

out=$(timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$file" --dry-run 2>&1); status=$?
[ $status -eq 1 ] || e2e_fail "dry run exited $status: $out"
[ "$out" = " 10(0AH) 6832: alarm.high_limit 9.0 -> 7.0
 55(37H) 6837: channel_enable 3 -> 15" ] || e2e_fail "dry run: '$out'"

# Not answered "y": nothing written.
out=$(echo n | timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$file" 2>&1); status=$?
[ $status -eq 1 ] && grep -q "nothing written" <<<"$out" || e2e_fail "declined restore: $status '$out'"

out=$(echo y | timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$file" 2>&1); status=$?
[ $status -eq 0 ] || e2e_fail "restore exited $status: $out"
grep -q "^ 10(0AH) 6832: restored" <<<"$out" && grep -q "^ 55(37H) 6837: restored" <<<"$out" ||
    e2e_fail "restore: '$out'"
out=$(timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$file" --dry-run 2>&1); status=$?
[ $status -eq 0 ] || e2e_fail "after the restore something still differs: $out"

# Ctrl-C during --restore --yes: the module being written is finished, the other one is named as not
# written, and the status says the network still differs. The signal goes when the first write is on
# the line.
sed 's/"high_limit": 7.0/"high_limit": 5.0/; s/"channel_enable": 15/"channel_enable": 7/' "$file" >"$E2E_TMP/other.json"
timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$E2E_TMP/other.json" --yes --trace "$E2E_TMP/t.trace" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
for _ in $(seq 200); do grep -q "TX @0AHI" "$E2E_TMP/t.trace" 2>/dev/null && break; sleep 0.05; done
kill -INT $pid
wait $pid; status=$?
[ $status -eq 1 ] || e2e_fail "stopped restore exited $status: $(cat "$E2E_TMP/err")"
grep -q "^ 10(0AH) 6832: restored" "$E2E_TMP/out" || e2e_fail "stopped restore: '$(cat "$E2E_TMP/out")'"
[ "$(cat "$E2E_TMP/err")" = "tavo-util: stopped; not written: 55(37H) 6837" ] ||
    e2e_fail "stopped restore said: '$(cat "$E2E_TMP/err")'"
out=$(timeout 60 "$TAVO_UTIL" --com1 "$tcp" --highest 60 --restore "$E2E_TMP/other.json" --dry-run 2>&1)
[ "$out" = " 10(0AH) 6832: nothing differs
 55(37H) 6837: channel_enable 15 -> 7" ] || e2e_fail "after the stopped restore: '$out'"
e2e_pass
