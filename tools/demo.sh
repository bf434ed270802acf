#!/bin/bash
# The kit's main job in one command: installs what is missing (Debian, as
# root), builds the kit, converts NimbusRoman-Regular of fonts-urw-base35 all
# the way (kurvofont: unclasp, glyfop, kurvo, mf, gftopk; tfmprep, afm2tfm),
# typesets a sample text and a table of the font's characters with plain TeX
# in the new METAFONT font, and turns the page into a PNG with dvipng.
#
# Settings (environment): KIT_BUILD_DIR (default build), DEMO_OUT (default
# out/demo), DEMO_FONT (default NimbusRoman-Regular of fonts-urw-base35).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KIT_BUILD_DIR:-build}
out=${DEMO_OUT:-out/demo}
font=${DEMO_FONT:-/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1}
name=$(basename "${font%.*}")

echo "=== installing what is missing"
bash tools/install-deps.sh

echo "=== building the kit in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kurvofont kurvo unclasp glyfop tfmprepA tfmprepG >/dev/null

echo "=== converting $name"
rm -rf "$out"
"$build/bin/kurvofont" -o "$out" "$font"

echo "=== typesetting a sample with plain TeX in the METAFONT font"
/usr/bin/python3 tools/fonttable.py "$out/$name.tfm" "$name" > "$out/table.tex"
sed "s/@NAME@/$name/g" > "$out/sample.tex" <<'EOF'
\hsize=5.5in \vsize=8in \parindent=0pt \parskip=6pt
\nopagenumbers
\font\new=@NAME@
\new
@NAME@, converted by the kurvo kit and drawn by METAFONT.\par
\medskip
The quick brown fox jumps over the lazy dog. THE QUICK BROWN FOX JUMPS OVER
THE LAZY DOG. 0123456789 (\$12.50) [a, b; c: d?] -- ``fine'' and `single' quotes,
ligatures in office, affluent, fluffy, finest, flaws; dashes: 1--9, yes---no;
!` and ?`; \'el\`eve na\"\i ve \aa ngstr\"om \~n \ss\ \ae\ \oe\ \o\ \AE\ \OE\ \O.

Typography is the craft of endowing human language with a durable visual form.
Kerning moves AV, To, Wa, Yo, P., and ligatures join fi and fl, just as the
PostScript font's metrics say: the widths, heights, depths, kerning pairs and
ligatures all come from the font's AFM file through kurvo's METAFONT source.

\bigskip
The characters of the font, by code (hexadecimal):\par\smallskip
\input table
\bye
EOF
(cd "$out" && tex -interaction=nonstopmode sample.tex > tex.out 2>&1) || {
  echo "demo: plain TeX failed on $out/sample.tex:" >&2; tail -20 "$out/tex.out" >&2; exit 1; }
if grep -q "^! " "$out/sample.log"; then
  echo "demo: plain TeX reported errors in $out/sample.log:" >&2; grep -A3 "^! " "$out/sample.log" >&2; exit 1
fi

echo "=== turning the page into a PNG (dvipng, the METAFONT PK font at 600 dpi)"
# 200 dpi with 3x3 subsampling of the 600 dpi PK font that kurvofont made;
# no font is generated, and FreeType is off so that no Type 1 font of the
# same name stands in for the PK font.
(cd "$out" && MKTEXPK=0 dvipng --freetype0 --strict -D 200 -Q 3 -T tight -bg White \
   -o sample.png sample.dvi > dvipng.out 2>&1) || {
  echo "demo: dvipng failed:" >&2; cat "$out/dvipng.out" >&2; exit 1; }

echo
echo "Done. The files are in $root/$out:"
echo "  $name.mf          METAFONT source written by kurvo"
echo "  $name.tfm, $name.600pk   TeX font metrics and packed raster from METAFONT"
echo "  $name.aft, $name-afm.tfm metrics of the PostScript font (tfmprep, afm2tfm)"
echo "  sample.tex, sample.dvi     the plain TeX sample and table"
echo "  sample.png                 the picture: $root/$out/sample.png"
