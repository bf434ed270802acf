#!/bin/bash
# Installs, with apt-get as root, the Debian packages that building, testing
# and running the kit need and that this machine lacks.
set -euo pipefail
packages=(
  cmake make g++ libgtest-dev googletest           # build and unit tests
  texlive-binaries texlive-base                     # mf, gftopk, gftype, tftopl, afm2tfm, ps2pk, tex, plain.mf
  texlive-fonts-recommended fonts-urw-base35        # real fonts for the tests
  texlive-fonts-extra                               # real fonts of the special cases (kpfonts, Baskervaldx, plimsoll)
  t1utils python3 python3-fonttools python3-freetype python3-numpy  # independent oracles
  dvipng                                            # pictures of the results
  clang libclang-rt-14-dev                          # fuzzing
  time                                              # benchmark
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
