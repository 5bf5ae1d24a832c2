#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
#   ensure-deps.sh program    what tavo-util and tavo-sim need to build and run (make run, make install)
#   ensure-deps.sh all        that and what the test suite needs (make test; the default)
#   ensure-deps.sh sanitizers that, clang for the sanitizer and fuzz builds of .ci/run, and clang-format
# As root it runs apt-get itself; otherwise it prints the command to run and fails.
set -euo pipefail
program=(g++ cmake make pkg-config libncurses-dev libcups2-dev nlohmann-json3-dev libmosquitto-dev libmodbus-dev)
tests=(libgtest-dev libgmock-dev tmux cups-daemon cups-client locales ser2net socat jq mosquitto mosquitto-clients openssl)
sanitizers=(clang libclang-rt-14-dev clang-format)
case "${1:-all}" in
  program)    want=("${program[@]}") ;;
  all)        want=("${program[@]}" "${tests[@]}") ;;
  sanitizers) want=("${program[@]}" "${tests[@]}" "${sanitizers[@]}") ;;
  *) echo "usage: $0 [program|all|sanitizers]" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
