#!/usr/bin/env bash
# Bytes from arguments, paths and network files reach the user's terminal only escaped: an ESC in a
# device path, an option, a file name or a network-file line shows as <1B> in every message.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

ESC=$'\033'
# The message must hold the escaped form and no raw ESC byte at all.
expect_escaped() {  # what, output, expected text
    case "$2" in *"$ESC"*) e2e_fail "$1: a raw ESC reached the terminal: $(printf '%q' "$2")";; esac
    grep -qF -- "$3" <<<"$2" || e2e_fail "$1: no '$3' in: $2"
}

out=$("$TAVO_UTIL" "--bogus${ESC}[2J" 2>&1 </dev/null); status=$?
[ $status -eq 2 ] || e2e_fail "unknown option exited $status"
expect_escaped "unknown option" "$out" "unknown option '--bogus<1B>[2J'"

out=$("$TAVO_UTIL" --com1 "/nonexistent/tty${ESC}]0;owned${ESC}\\" --command '$012' 2>&1 </dev/null); status=$?
[ $status -eq 2 ] || e2e_fail "--command on a missing device exited $status"
expect_escaped "command mode" "$out" \
    "tavo-util: cannot open COM1: /nonexistent/tty<1B>]0;owned<1B>\\: no such device"

out=$("$TAVO_UTIL" --com1 "/nonexistent/tty${ESC}[31m" --scan 2>&1 </dev/null); status=$?
[ $status -eq 2 ] || e2e_fail "--scan on a missing device exited $status"
expect_escaped "scan mode" "$out" "tavo-util: cannot open COM1: /nonexistent/tty<1B>[31m: no such device"

out=$("$TAVO_UTIL" --com1 "tcp:bad${ESC}[5mhost:10001" --command '$012' 2>&1 </dev/null)
expect_escaped "tcp host" "$out" "unknown host bad<1B>[5mhost"

# A network file line: the reason quotes the line's words, escaped; the file's name too.
printf 'model=6831 address=0x05 \033[2Jcolour=red\n' >"$E2E_TMP/esc${ESC}.net"
out=$("$TAVO_UTIL" "--simulate=$E2E_TMP/esc${ESC}.net" 2>&1 </dev/null); status=$?
[ $status -eq 2 ] || e2e_fail "bad network file exited $status"
expect_escaped "network file" "$out" "$E2E_TMP/esc<1B>.net: line 1: unknown setting '<1B>[2Jcolour'"

out=$("$TAVO_SIM" --list --network "$E2E_TMP/esc${ESC}.net" 2>&1 </dev/null); status=$?
[ $status -eq 1 ] || e2e_fail "tavo-sim with a bad network file exited $status"
expect_escaped "tavo-sim network file" "$out" "tavo-sim: $E2E_TMP/esc<1B>.net: line 1: unknown setting '<1B>[2Jcolour'"

out=$("$TAVO_SIM" "--pty${ESC}[2J" 2>&1 </dev/null)
expect_escaped "tavo-sim option" "$out" "tavo-sim: unknown option --pty<1B>[2J"

# A directory is no network file, not an empty network.
out=$("$TAVO_SIM" --list --network "$E2E_TMP" 2>&1 </dev/null); status=$?
[ $status -eq 1 ] || e2e_fail "tavo-sim with a directory exited $status"
grep -qF "tavo-sim: $E2E_TMP: is a directory, not a network file" <<<"$out" || e2e_fail "directory: $out"

e2e_pass
