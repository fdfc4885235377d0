#!/bin/sh
# Refreshes the translation catalogues after user texts change in the code.
# Existing translations are kept and texts no longer in the code are dropped.
# New texts arrive unfinished in both catalogues: each needs a real Chinese
# and a real English translation, and the catalogue test fails until every
# entry has one.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt5/bin/lupdate}
dir="$root/VelaLive/res/Resources/translations"

cd "$root/VelaLive"
"$lupdate" -no-obsolete -locations relative -extensions cpp,h,ui \
    -source-language en -target-language zh_CN . -ts "$dir/velalive_ch.ts"
"$lupdate" -no-obsolete -locations relative -extensions cpp,h,ui \
    -source-language en -target-language en . -ts "$dir/velalive_en.ts"

for catalogue in velalive_ch.ts velalive_en.ts; do
    unfinished=$(grep -c 'type="unfinished"' "$dir/$catalogue" || true)
    if [ "$unfinished" -gt 0 ]; then
        echo "$catalogue: $unfinished text(s) wait for a translation" >&2
    fi
done
