#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent: packages already present are left alone, and apt is only
# called when something is missing. Runs as root on Debian 12 (bookworm).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: run as root (apt-get needs it)" >&2
  exit 1
fi

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # desktop host
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-webchannel-dev libqt6webenginecore6-bin libgl-dev
  # core libraries
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libspdlog-dev
  libcpp-httplib-dev libzip-dev libpugixml-dev libqpdf-dev libqrencode-dev
  libical-dev libhowardhinnant-date-dev libargon2-dev libcrypt-dev libicu-dev libre2-dev
  tzdata
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev qpdf
  xvfb xauth x11-utils imagemagick chromium
  fonts-noto-color-emoji fonts-dejavu-core
)
# SQLCipher 4.6 is only in bookworm-backports; everything else comes from bookworm.
backports_packages=(libsqlcipher-dev libsqlcipher1)

missing=()
for p in "${packages[@]}" "${backports_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"

# Take only SQLCipher from backports: the suite is pinned below the default
# priority, so nothing else is pulled from it by accident.
if [ ! -f /etc/apt/sources.list.d/caravell-backports.sources ]; then
  cat > /etc/apt/sources.list.d/caravell-backports.sources <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  cat > /etc/apt/preferences.d/caravell-backports <<'PIN'
Package: *
Pin: release n=bookworm-backports
Pin-Priority: 100

Package: libsqlcipher-dev libsqlcipher1 libsqlcipher0
Pin: release n=bookworm-backports
Pin-Priority: 500
PIN
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
apt-get install -y -qq --no-install-recommends -t bookworm-backports "${backports_packages[@]}" >/dev/null
echo "deps: Debian packages ready"
