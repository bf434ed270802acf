#!/bin/bash
# Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/ from the
# test font builder and the hand-written test data: small fonts in every form
# for unclasp, their .chr files for glyfop, the AFM files for tfmprep,
# configuration + AFM + decoded font program (cut by the byte 0x1e) for kurvo,
# the .chr and decoded font program files for afmgen, and the small sfnt
# fonts of otfprep's tests (fontTools' FontBuilder) for otfprep.
#
#   tests/fuzz/make-seeds.sh BUILD_DIR     (a plain build with the tests and
#                                           the programs built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
corpus=tests/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

builder=$build/tests/kit_fontbuilder
sep=$'\x1e'

# Generated fonts: small, in both marker sets and with lenIV 4, 0 and -1.
fonts=()
make_font() {  # name, builder options...
    local name=$1
    shift
    "$builder" "$@" "$work/$name"
    fonts+=("$name")
}
make_font small --glyphs 3 --subrs 5 --kerns 3 --segments 5 --seed 1
make_font dash --glyphs 2 --subrs 4 --kerns 2 --segments 4 --seed 2 --dash-markers
make_font leniv0 --glyphs 2 --subrs 4 --kerns 1 --segments 3 --seed 3 --len-iv 0
make_font noleniv --glyphs 2 --subrs 4 --kerns 1 --segments 3 --seed 4 --len-iv -1

rm -f "$corpus"/*/*
mkdir -p "$corpus"/{kurvo,unclasp,glyfop,tfmprep,afmgen,otfprep}
for form in pfa pfb t1; do cp "$work/small.$form" "$corpus/unclasp/small-$form"; done
cp "$work/dash.pfa" "$corpus/unclasp/dash-pfa"
for f in "${fonts[@]}"; do
    cp "$work/$f.chr" "$corpus/glyfop/$f-chr"
    (cd "$work" && "$build/bin/glyfop" "$f" >/dev/null 2>&1)
    cp "$work/$f.chr" "$corpus/afmgen/$f-chr"
    cp "$work/$f.ps" "$corpus/afmgen/$f-ps"
done
cp "$work/small.afm" "$corpus/tfmprep/small-afm"
for f in small dash; do
    { cat "$work/$f.cfg"; printf '%s' "$sep"; cat "$work/$f.afm"; printf '%s' "$sep"; cat "$work/$f.ps"; } \
        >"$corpus/kurvo/$f"
done
# A short AFM with CR LF line ends, a one-character line, a source code
# without the space behind it, and a kerning and a composite line.
printf 'StartFontMetrics 2.0\r\nC\r\nStartCharMetrics 5\r\nC 32 ; WX 250 ; N space ;\r\nC 33 ; N exclam ;\r\nC 34\r\nC 134 ; WX 444 ; N quotedblright ;\r\nC 161\r\nKPX A y -40\r\nCC Aacute 2 ; PCC A 0 0 ; PCC acute 194 214 ;\r\nEndFontMetrics\r\n' \
    >"$corpus/tfmprep/short-crlf-afm"

/usr/bin/python3 tests/otfprep/make_test_fonts.py "$work"
for f in tiny.ttf tiny.otf pair.ttc variable.ttf nonames.ttf kerntable.ttf cid.otf math.otf; do
    cp "$work/$f" "$corpus/otfprep/${f/./-}"
done

# The hand-written test data.
data=tests/data
{ cat $data/kurvo/shapes.cfg; printf '%s' "$sep"; cat $data/kurvo/shapes.afm; printf '%s' "$sep"; cat $data/kurvo/shapes.ps; } \
    >"$corpus/kurvo/shapes"
{ cat "$corpus/kurvo/shapes"; printf '%sC' "$sep"; } >"$corpus/kurvo/shapes-curl"
{ cat "$corpus/kurvo/shapes"; printf '%sH' "$sep"; } >"$corpus/kurvo/shapes-hinted"
{ printf 'I x ;\nC 65 ; N A ;\n%s' "$sep"; printf 'C 65 ; WX 500 ; N A ; B 0 0 500 700 ;\n%s' "$sep";
  cat $data/kurvo/readers.ps; } >"$corpus/kurvo/readers"
cp $data/tfmprep/all_codes_a.afm "$corpus/tfmprep/all_codes_a-afm"
cp $data/tfmprep/all_codes_g.afm "$corpus/tfmprep/all_codes_g-afm"

du -sh "$corpus"/*
