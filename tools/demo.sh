#!/bin/bash
# The kit's main job in one command: installs what is missing (Debian, as
# root), builds the kit, converts NimbusRoman-Regular of fonts-urw-base35 all
# the way (kurvofont: unclasp, glyfop, kurvo, mf, gftopk; tfmprep, afm2tfm)
# and installs it into a TeX tree of the demo's own (out/demo/texmf, made
# TeX's TEXMFHOME for the demo), typesets a sample text and a table of the
# font's characters with plain TeX and a short LaTeX document in the
# installed METAFONT font from another folder, and turns the pages into PNGs
# with dvipng, whose PK files mktexpk makes from the installed .mf.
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

echo "=== converting $name and installing it into $out/texmf"
rm -rf "$out"
mkdir -p "$out"
# The demo's tree is TeX's TEXMFHOME here, so that the user's own stays as it is.
export TEXMFHOME="$root/$out/texmf"
"$build/bin/kurvofont" -o "$out" --install "$font"
texname=$name-kurvo
family=$(sed -n 's/^  family //p' "$TEXMFHOME/fonts/source/kurvo/kurvofont-installed.txt" | head -1)
doc="$out/doc"
mkdir -p "$doc"

echo "=== typesetting a sample with plain TeX and LaTeX in the installed METAFONT font"
/usr/bin/python3 tools/fonttable.py "$(kpsewhich "$texname.tfm")" "$texname" > "$doc/table.tex"
sed "s/@NAME@/$texname/g" > "$doc/sample.tex" <<'EOF'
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
sed "s/@FAMILY@/$family/g" > "$doc/latex.tex" <<'EOF'
\documentclass{article}
\usepackage{@FAMILY@}
\pagestyle{empty}
\begin{document}
\section*{The family @FAMILY@}
\verb|\usepackage{@FAMILY@}| selects the METAFONT font that kurvofont
installed, at every size: {\small small}, {\large large}, {\Large larger}.
``Quotes'' --- and dashes, as in office and 1--9.
\end{document}
EOF
for run in "tex sample" "latex latex"; do
  set -- $run
  (cd "$doc" && $1 -interaction=nonstopmode "$2.tex" > "$2.out" 2>&1) || {
    echo "demo: $1 failed on $doc/$2.tex:" >&2; tail -20 "$doc/$2.out" >&2; exit 1; }
  if grep -q "^! " "$doc/$2.log"; then
    echo "demo: $1 reported errors in $doc/$2.log:" >&2; grep -A3 "^! " "$doc/$2.log" >&2; exit 1
  fi
done

echo "=== turning the pages into PNGs (dvipng; mktexpk makes the PK files from the installed .mf)"
# 200 dpi with 3x3 subsampling: PK files at 600 dpi (mode cx, mag 2), and
# their magnifications for the LaTeX sizes. The TeX name NAME-kurvo is in no
# map file, so no Type 1 font stands in for the METAFONT font.
for page in sample latex; do
  (cd "$doc" && dvipng --strict -D 200 -Q 3 -T tight -bg White -o "$page.png" "$page.dvi" \
     > "$page-dvipng.out" 2>&1) || {
    echo "demo: dvipng failed on $doc/$page.dvi:" >&2; cat "$doc/$page-dvipng.out" >&2; exit 1; }
done

echo
echo "Done. The files are in $root/$out:"
echo "  $name.mf          METAFONT source written by kurvo"
echo "  $name.tfm, $name.600pk   TeX font metrics and packed raster from METAFONT"
echo "  $name.aft, $name-afm.tfm metrics of the PostScript font (tfmprep, afm2tfm)"
echo "  texmf/     the TeX tree the font is installed in, as $texname (LaTeX family"
echo "             $family); the PK files mktexpk made are in texmf/fonts/pk"
echo "  doc/       sample.tex (plain TeX sample and table) and latex.tex, and their pictures:"
echo "             $root/$doc/sample.png, $root/$doc/latex.png"
echo "TeX finds the font from any folder with TEXMFHOME=$root/$out/texmf; to install it"
echo "into your own TEXMFHOME: kurvofont --install $font"
