# Debian packages that the build, the tests and the demo need. Sourced by scripts/test and scripts/demo.
BRENLO_PACKAGES="build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libpq-dev postgresql libpugixml-dev nettle-dev libzip-dev libcurl4-openssl-dev
  libfprint-2-dev libglib2.0-dev libpcsclite-dev pcscd vsmartcard-vpcd
  qt6-base-dev qt6-webengine-dev libgl1-mesa-dev libxcb1-dev fonts-dejavu-core fonts-liberation
  socat python3 python3-pyftpdlib 7zip iproute2 nftables vde2 vde-wirefilter xvfb xauth"

brenlo_install_packages() {
  local missing=()
  for p in $BRENLO_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
