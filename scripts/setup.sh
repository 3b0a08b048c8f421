#!/usr/bin/env bash
# Installs the Debian packages the build needs; quiet and quick when they are all there.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config     # the build
  qt6-base-dev                         # the desktop window (Qt 6 Widgets)
  nlohmann-json3-dev                   # the command line's JSON report
  libgtest-dev libgmock-dev            # the tests
  xvfb xauth                           # the window's tests and pictures under a virtual display
  groff-base man-db                    # the tests render the manual page
  libreoffice-writer-nogui             # the tests save topic files through LibreOffice Writer
  clang libclang-rt-14-dev             # the fuzz targets (libFuzzer)
  libbenchmark-dev                     # the benchmarks
  libpng-dev zlib1g-dev                # the help site's pictures (PNG)
  chromium fp-utils tidy               # the help site's tests: headless Chromium, chmcmd and chmls, HTML5 check
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
