#!/usr/bin/env bash
# Runs the desktop build under a virtual display and checks its frames: the menu, the card hand
# after a tap on the play button, the stand-in advert over the hand, a round in play after a
# card was picked, and Today's sharks without a board; then the attract mode plays a round with a parade of skins and keeps its
# moments (the hand, a busy round, the gun, the revive offer, the drain after the round). The
# screenshots stay in OUT_DIR (the moments in OUT_DIR/autoplay) for people to look at.
#
# usage: desktop_screenshots.sh CHOMPSTOP SCREENSHOT_CHECK OUT_DIR
set -euo pipefail
game=$1
check=$2
out=$3

if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (apt-get install xvfb), so the desktop build cannot be shown"
    exit 77
fi
mkdir -p "$out"
data=$(mktemp -d)
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$data"' EXIT

# One virtual display for the whole test. Xvfb picks a free display number itself and writes it
# once it is ready (-displayfd), so two tests starting at once never race for the same one, as
# they can with xvfb-run -a.
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 720x1280x24 -nolisten tcp 2>"$data/xvfb.log" & echo "pid $!"; wait)
read -r _ xvfb_pid <&"$display_fd"
read -r display_number <&"$display_fd" || { echo "Xvfb did not start:" >&2; cat "$data/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"

# Presses are in reference pixels of the 1080 x 1920 screen, origin at the bottom left: the play
# button sits at (540, 1150); the first dealt card at (190, 1030).
run() {  # FRAMES SCREENSHOT PRESSES...
    local frames=$1 shot=$2
    shift 2
    # Each run gets a fresh data directory, so that earlier runs leave no level or highscores.
    rm -rf "$data"/game
    "$game" --frames "$frames" --screenshot "$out/$shot" --window 540x960 --mute --data-dir "$data/game" "$@" \
        2> "$out/${shot%.png}.log" || { cat "$out/${shot%.png}.log" >&2; return 1; }
}

run 90 menu.png
run 240 cards.png --press 30:540,1150
# "New cards?" at (540, 360) once the hand is dealt: the stand-in advert over the hand.
run 360 advert.png --press 30:540,1150 --press 330:540,360
run 900 round.png --press 30:540,1150 --press 420:190,1030
# Today's sharks at (540, 555): with no board to deal the day, the page says so in words.
run 150 today.png --press 40:540,555

"$check" "$out/menu.png"
"$check" "$out/cards.png" "$out/menu.png"
"$check" "$out/advert.png" "$out/cards.png"
"$check" "$out/round.png" "$out/cards.png"
"$check" "$out/today.png" "$out/menu.png"

# Seed 3 takes the gun and is offered the revive in its first round; 8 steps per frame keep the
# run to seconds.
moments="$out/autoplay"
rm -rf "$moments" "$data"/game
mkdir -p "$moments"
"$game" --autoplay --seed 3 --rounds 1 --steps 8 --window 540x960 --mute --data-dir "$data/game" \
    --skins GoldShark,AntiShark,RedShark,CyanShark --captures "$moments" \
    2> "$out/autoplay.log" || { cat "$out/autoplay.log" >&2; exit 1; }
grep -q "Autoplay moment: finished" "$out/autoplay.log" || { echo "the attract round did not finish" >&2; exit 1; }
"$check" "$moments/card-hand.png" "$out/menu.png"
"$check" "$moments/round.png" "$moments/card-hand.png"
"$check" "$moments/gun.png" "$moments/card-hand.png"
"$check" "$moments/revive-offer.png" "$moments/gun.png"
"$check" "$moments/post-round.png" "$moments/revive-offer.png"
echo "screenshots in $out"
