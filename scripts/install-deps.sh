#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# when any is missing, and the packages named as arguments (for scripts that
# need more, such as scripts/cross-test.sh). Needs root or sudo for the
# installation itself.
set -euo pipefail

packages=(
  g++ cmake make pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-liberation
  xvfb xauth
  x11-utils imagemagick openbox   # scripts/screenshot.sh
  clang libclang-rt-14-dev
  mawk time
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
