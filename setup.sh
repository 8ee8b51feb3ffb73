#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the Standalone window need.
# Idempotent: packages already present are left alone. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libpng-dev libjpeg-dev libexpat1-dev
    libasound2-dev libjack-jackd2-dev lv2-dev
    libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
    fonts-dejavu-core
    xvfb xauth lilv-utils libxtst6
    jalv jackd2
    clang libclang-rt-14-dev
    clang-format-19
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
