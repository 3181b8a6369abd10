#!/usr/bin/env bash
# The step player page in a real browser, headless Chromium: the page loads without a console
# message or an error; its keys and buttons step through the pictures, each shown with its caption
# and the dialogue up to its moment; Play runs through to the last one; and a screenshot of a
# picture is a 1280x720 PNG that differs from one of the next picture.
#   browser_test.sh DRIVER KEYS_PAGE EXPECTED LINKQUEUE
# DRIVER writes the page (html_driver); KEYS_PAGE (keys.html) presses the player's keys in a frame
# and lists what it showed after each, which must be EXPECTED (keys_expected.txt). LINKQUEUE, a
# real program, writes a page of its run with --html: it loads as cleanly, and opened at picture 3
# it shows that picture alone, with its caption. Exits 77 (skipped) when Chromium is not installed.
set -euo pipefail
driver=$1
keys=$2
expected=$3
linkqueue=$4
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "skipped: Chromium is not installed (.ci/run installs Debian's chromium)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" "$work/page.html"
cp "$keys" "$work/keys.html"
printf '1 10 1 20 1 30 2 5\n' | "$linkqueue" --html="$work/run.html" >/dev/null

# NAME ARGUMENT...: the browser with a profile of its own, and no name resolving should the page
# reach for the network (keys.html lists what it fetched); what it prints in NAME.out, its log (the
# page's console messages among it) in NAME.log.
browse() {
    local name=$1
    shift
    timeout 40 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --host-resolver-rules="MAP * ~NOTFOUND" \
        --user-data-dir="$work/$name.profile" --enable-logging=stderr --v=0 "$@" \
        >"$work/$name.out" 2>"$work/$name.log"
}
# Each takes seconds to start: all three at once.
browse keys --allow-file-access-from-files --virtual-time-budget=5000 --dump-dom "file://$work/keys.html" &
keysRun=$!
browse first --window-size=1280,720 --screenshot="$work/first.png" "file://$work/page.html#1" &
firstRun=$!
browse second --window-size=1280,720 --screenshot="$work/second.png" "file://$work/page.html#2" &
secondRun=$!
browse run --virtual-time-budget=3000 --dump-dom "file://$work/run.html#3" &
runRun=$!
failed=0
for run in "keys $keysRun" "first $firstRun" "second $secondRun" "run $runRun"; do
    set -- $run
    if ! wait "$2"; then
        echo "FAIL: the browser run '$1' ended with a failure; its log:"
        cat "$work/$1.log"
        failed=1
    fi
done

# The page writes nothing on the console: any message there is an error or a stray.
if grep -h 'CONSOLE' "$work"/*.log; then
    echo "FAIL: console messages above"
    failed=1
fi

shown=$(sed -n '/<pre id="result">/,/<\/pre>/p' "$work/keys.out" | sed 's/<pre id="result">//; s/<\/pre>//')
if ! diff "$expected" <(printf '%s\n' "$shown") >"$work/keys.diff"; then
    echo "FAIL: what the player showed after each key, expected (<) and shown (>):"
    cat "$work/keys.diff"
    failed=1
fi

# The page of the real run, opened at picture 3 of its 4: that picture alone, under its caption.
shownFrames=$(grep -c '<section class="frame" data-number="[0-9]*" data-parts="[0-9]*">' "$work/run.out" || true)
if [ "$shownFrames" != 1 ] || ! grep -q '<section class="frame" data-number="3" data-parts="3">' "$work/run.out" \
    || ! grep -q 'picture <span id="at">3</span> of <span id="total">4</span>' "$work/run.out" \
    || ! grep -q '<p id="caption" aria-live="polite">after enqueue 30</p>' "$work/run.out"; then
    echo "FAIL: linkqueue's page at picture 3 showed:"
    grep -E '<section|id="caption"|id="at"' "$work/run.out" || cat "$work/run.log"
    failed=1
fi

# A PNG's width and height: bytes 16 to 23, in its header chunk.
pngSize() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for shot in first second; do
    png="$work/$shot.png"
    if [ ! -s "$png" ] || [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "FAIL: no PNG screenshot of the $shot picture"
        failed=1
    elif [ "$(pngSize "$png")" != 1280x720 ]; then
        echo "FAIL: the $shot screenshot is $(pngSize "$png"), not 1280x720"
        failed=1
    fi
done
if [ "$failed" = 0 ] && cmp -s "$work/first.png" "$work/second.png"; then
    echo "FAIL: the screenshots of pictures 1 and 2 are the same"
    failed=1
fi
[ "$failed" = 0 ] && echo "the player page loads, steps, plays and is drawn as expected"
exit "$failed"
