#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the sample application directory and starts it.
# With no display it runs under Xvfb with a window manager, drives one search and saves screenshots of the
# windows as they come (splash, tip window, main window, package window) to a folder it prints: once under a
# Chinese locale (zh/) and once under an English one (en/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quorvel sample_app zh_locale

app_dir="$root/build/sample-app"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app_dir/quorvel"
fi

shots=${QUORVEL_SCREENSHOTS:-"$root/build/screenshots"}
rm -rf "$shots" && mkdir -p "$shots"
display=${QUORVEL_DISPLAY:-97}
for locale in zh_CN.UTF-8 en_GB.UTF-8; do
    # The Chinese locale from the build tree, for machines that have none installed.
    env -u LC_ALL -u LC_MESSAGES LANG="$locale" LOCPATH="$root/build/locale" QUORVEL_DISPLAY="$display" \
        "$root/scripts/headless-tour.sh" "$app_dir" "$shots/${locale%%_*}"
    display=$((display + 1))
done
