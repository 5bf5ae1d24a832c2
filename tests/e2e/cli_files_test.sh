#!/usr/bin/env bash
# The command line's files and modes on the real binaries: the scan's output file kept on a failure
# and replaced on success, the trace's write failures, the scan's progress on a terminal, --baud on
# the screen, and tavo-sim's own --help and --version.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
q() { printf '%q' "$1"; }

printf 'model=6831 address=0x01 range=0x0E\n' >"$E2E_TMP/one.net"
map="$E2E_TMP/TAVO.MAP"
printf 'the last module map\r\n' >"$map"
old=$(od -An -tx1 "$map")

# A scan that fails leaves the file byte for byte, and nothing beside it.
for c in "--com1 /nonexistent/ttyTAVO:2" "--simulate=$E2E_TMP/one.net --highest 0:1"; do
    args=${c%:*}
    "$TAVO_UTIL" $args --scan --output "$map" 2>/dev/null; status=$?
    [ $status -eq "${c##*:}" ] || e2e_fail "scan '$args' exited $status"
    [ "$(od -An -tx1 "$map")" = "$old" ] || e2e_fail "scan '$args' changed the file"
done
# A successful one replaces it; a pipe for standard error gets no progress line.
"$TAVO_UTIL" --simulate="$E2E_TMP/one.net" --highest 3 --scan --output "$map" 2>"$E2E_TMP/err"; status=$?
[ $status -eq 0 ] || e2e_fail "scan exited $status"
grep -q $'6831  \xf8C' "$map" || e2e_fail "scan did not replace the file: $(cat -v "$map")"
[ -s "$E2E_TMP/err" ] && e2e_fail "progress written to a pipe: $(cat "$E2E_TMP/err")"
[ "$(ls "$E2E_TMP" | grep -c '^TAVO.MAP')" -eq 1 ] || e2e_fail "files left beside the map: $(ls "$E2E_TMP")"
# A full disk while writing (a 1 KiB file size limit, the log being larger): the old file stays.
printf 'model=6831 address=%d range=0x0E\n' $(seq 1 30) >"$E2E_TMP/thirty.net"
cp "$map" "$E2E_TMP/before"
(ulimit -f 1; "$TAVO_UTIL" --simulate="$E2E_TMP/thirty.net" --highest 31 --scan --output "$map" 2>"$E2E_TMP/err"); status=$?
[ $status -eq 2 ] || e2e_fail "scan onto a full disk exited $status"
cmp -s "$map" "$E2E_TMP/before" || e2e_fail "a full disk changed the file"
grep -qF "File too large" "$E2E_TMP/err" || e2e_fail "no reason for the full disk: $(cat "$E2E_TMP/err")"
[ "$(ls "$E2E_TMP" | grep -c '^TAVO.MAP')" -eq 1 ] || e2e_fail "half file left beside the map: $(ls "$E2E_TMP")"

# Encoding: code page 437 to a pipe, UTF-8 when asked.
"$TAVO_UTIL" --simulate="$E2E_TMP/one.net" --highest 1 --scan --encoding utf8 | grep -q '6831  °C' ||
    e2e_fail "--encoding utf8 gave no UTF-8 degree sign"

# The trace: refused at start when it cannot be written, reported once at the end when it fails later.
out=$("$TAVO_UTIL" --simulate --trace /dev/full --command '$012' 2>&1); status=$?
[ $status -eq 2 ] || e2e_fail "--trace /dev/full exited $status"
[ "$out" = "tavo-util: cannot write the trace file '/dev/full': No space left on device" ] || e2e_fail "trace at start: '$out'"
(ulimit -f 1; "$TAVO_UTIL" --simulate="$E2E_TMP/one.net" --highest 5 --scan --trace "$E2E_TMP/t.trace" \
     >/dev/null 2>"$E2E_TMP/err"); status=$?
[ $status -eq 0 ] || e2e_fail "scan with a trace that fills the disk exited $status"
[ "$(cat "$E2E_TMP/err")" = "tavo-util: the trace file '$E2E_TMP/t.trace' is incomplete: File too large" ] ||
    e2e_fail "later trace failure: '$(cat "$E2E_TMP/err")'"

# A bad option: the reason and where the usage is, on standard error alone, exit 2.
for c in "--bogus|unknown option '--bogus'" "--scan --interval 5|--interval is used only with --record or --serve"; do
    "$TAVO_UTIL" ${c%%|*} >"$E2E_TMP/out" 2>"$E2E_TMP/err"; status=$?
    [ $status -eq 2 ] || e2e_fail "'${c%%|*}' exited $status"
    [ "$(cat "$E2E_TMP/err")" = "tavo-util: ${c#*|}"$'\n'"try 'tavo-util --help'" ] ||
        e2e_fail "'${c%%|*}': '$(cat "$E2E_TMP/err")'"
    [ -s "$E2E_TMP/out" ] && e2e_fail "'${c%%|*}' wrote to standard output"
done

# tavo-sim's usage on standard output, and its version.
"$TAVO_SIM" --help 2>/dev/null | grep -q '^usage: tavo-sim --pty PATH' || e2e_fail "tavo-sim --help not on standard output"
[ "$("$TAVO_SIM" --version)" = "tavo-sim 3.04" ] || e2e_fail "tavo-sim --version: '$("$TAVO_SIM" --version 2>&1)'"

# tavo-sim writes a pair of test images for trying the firmware download; a folder not there is said.
mkdir "$E2E_TMP/img"
out=$("$TAVO_SIM" --write-images "$E2E_TMP/img"); status=$?
[ $status -eq 0 ] && [ "$out" = "test images written: $E2E_TMP/img/download.img (21760 bytes), $E2E_TMP/img/rsrom.img (131072 bytes)" ] ||
    e2e_fail "--write-images: $status '$out'"
[ "$(stat -c %s "$E2E_TMP/img/download.img") $(stat -c %s "$E2E_TMP/img/rsrom.img")" = "21760 131072" ] ||
    e2e_fail "image sizes: $(ls -l "$E2E_TMP/img")"
[ "$(head -c 24 "$E2E_TMP/img/rsrom.img")" = "rsrom.img test image AAA" ] ||
    e2e_fail "rsrom.img starts: $(head -c 24 "$E2E_TMP/img/rsrom.img" | od -An -c)"
out=$("$TAVO_SIM" --write-images "$E2E_TMP/none" 2>&1); status=$?
[ $status -eq 1 ] && [ "$out" = "tavo-sim: cannot write '$E2E_TMP/none/download.img': No such file or directory" ] ||
    e2e_fail "--write-images into no folder: $status '$out'"

# On a terminal the scan says where it is.
printf '' >"$E2E_TMP/empty.net"
e2e_start_shell_status "$(q "$TAVO_UTIL") --simulate=$(q "$E2E_TMP/empty.net") --highest 60 --scan"
e2e_wait_text "tavo-util: scanning address"
e2e_capture | grep -qE "tavo-util: scanning address +[0-9]+ of 60, 0 modules found" || e2e_fail "progress: $(e2e_capture)"
e2e_wait_text "status=1"
e2e_capture | grep -q "scanning address" && e2e_fail "progress line left behind"

# --baud on the screen: COM1 starts at that rate, as the COMport panel shows. (The module at 9600 is
# not heard at 19200: the start-up search finds nothing.)
e2e_start "$TAVO_UTIL" --simulate="$E2E_TMP/one.net" --baud 19200 --no-title --highest 1
e2e_wait_text "No Modules found !" 8 30
e2e_wait_text "COMport  Search  Setup" 1
e2e_keys c
e2e_wait_text "Baudrate  : 19200"
e2e_keys Escape
sleep 0.3
e2e_quit_program
e2e_pass
