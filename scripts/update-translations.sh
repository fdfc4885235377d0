#!/bin/sh
# Refreshes the translation catalogues after user texts change in the code.
# Existing translations are kept and texts no longer in the code are dropped.
# New texts arrive unfinished in the Chinese catalogue for a translator; the
# English catalogue takes each new text as its own translation, so that it
# never stays empty.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt5/bin/lupdate}
dir="$root/VelaLive/res/Resources/translations"

cd "$root/VelaLive"
"$lupdate" -no-obsolete -locations relative -extensions cpp,h,ui \
    -source-language en -target-language zh_CN . -ts "$dir/velalive_ch.ts"
"$lupdate" -no-obsolete -locations relative -extensions cpp,h,ui \
    -source-language en -target-language en . -ts "$dir/velalive_en.ts"

perl -0pi -e 's{(<source>([^<]*)</source>(?:\s*<(comment|extracomment|translatorcomment)>.*?</\3>)*\s*)<translation type="unfinished"></translation>}{$1<translation>$2</translation>}gs' \
    "$dir/velalive_en.ts"

unfinished=$(grep -c 'type="unfinished"' "$dir/velalive_ch.ts" || true)
if [ "$unfinished" -gt 0 ]; then
    echo "velalive_ch.ts: $unfinished text(s) wait for a translation" >&2
fi
