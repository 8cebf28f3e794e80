#!/usr/bin/env bash
# headless-tour.sh APP_DIR SHOTS_DIR
# Runs the program under Xvfb and openbox, saves a screenshot whenever a new window appears, closes the tip
# window, searches for "1AM", opens the package window, and ends the program. The program speaks the language
# of the locale it is given (LANG and its kin); the windows are found by their titles in either language.
set -euo pipefail
app_dir=$1
shots=$2
mkdir -p "$shots"

display_number=${QUORVEL_DISPLAY:-97}
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    kill "${app_pid:-}" "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

shot() { import -window root "$shots/$1.png"; echo "  $shots/$1.png"; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wait_for() {
    for _ in $(seq 200); do
        id=$(window_named "$1") && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

echo "Screenshots:"
"$app_dir/quorvel" &
app_pid=$!
if wait_for "logoin" >/dev/null; then
    sleep 0.3
    shot 1-splash
fi

if tip=$(wait_for "^(提示窗口|Notice)$"); then
    sleep 0.5
    shot 2-tip-window
    xdotool windowactivate --sync "$tip" key --clearmodifiers Escape 2>/dev/null || xdotool windowclose "$tip"
fi
if main=$(wait_for "Brennik-Quorvel"); then
    sleep 0.8
    shot 3-main-window
    xdotool windowactivate --sync "$main"
    xdotool search --onlyvisible --name "Brennik-Quorvel" >/dev/null
    # Type into the search box: it holds the keyboard focus after the window opens.
    xdotool type --delay 40 "1AM"
    xdotool key Return
    sleep 1
    shot 4-search-1AM
    # The package button, in the search bar at the bottom right of the creation-size window.
    xdotool mousemove --window "$main" 713 606 click 1
    if wait_for "^(封装及引脚功能|Package and pin functions)$" >/dev/null; then
        sleep 0.8
        shot 5-package-window
    fi
fi
echo "The program ran on $app_dir; close it with Ctrl+C or wait."
sleep "${QUORVEL_TOUR_SECONDS:-3}"
