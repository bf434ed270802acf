#!/bin/bash
# Installs, with apt-get as root, the Debian packages that building, testing
# and running the kit need and that this machine lacks. --extra adds
# texlive-fonts-extra (about 500 MB to fetch), whose fonts the CI sample and
# the corpus runs take in.
set -euo pipefail
packages=(
  cmake make g++ libgtest-dev googletest           # build and unit tests
  libfreetype-dev pkg-config                        # otfprep reads OpenType and TrueType outlines with FreeType
  texlive-binaries texlive-base                     # mf, gftopk, gftype, tftopl, afm2tfm, ps2pk, tex, plain.mf,
                                                    # dvips, pktype, kpsewhich, mktexpk, mktexlsr
  texlive-fonts-recommended fonts-urw-base35        # real fonts for the tests
  t1utils python3 python3-fonttools python3-freetype python3-numpy  # independent oracles
  python3-munkres                                   # fontTools wants scipy or munkres; munkres spares 25 packages
  dvipng                                            # pictures of the results
  texlive-latex-base                                # LaTeX with an installed font (dvips, mktexpk: above)
  clang libclang-rt-14-dev                          # fuzzing
  time                                              # benchmark
)
for arg in "$@"; do
  case $arg in
    --extra) packages+=(texlive-fonts-extra) ;;
    *) echo "install-deps.sh: unknown argument '$arg' (only --extra)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
