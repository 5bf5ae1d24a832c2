#!/usr/bin/env bash
# Installs the Debian packages the build and the test suite need, when they are missing.
# As root it runs apt-get itself; otherwise it prints the command to run and fails.
set -euo pipefail
want=(g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev tmux
      libcups2-dev cups-daemon cups-client locales ser2net socat)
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
