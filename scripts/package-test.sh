#!/usr/bin/env bash
# package-test.sh DEB
# The package as a user meets it: installs it with dpkg, makes an ordinary user, starts the installed
# program as that user under Xvfb and openbox until the tip window shows, checks that the info file landed
# in the user's data directory and that nothing was written under /opt/quorvel, does the same as root
# (whose info files go to root's data directory too, though root could write /opt/quorvel), lists the tables of the
# installed data file with quorvel-db as that user, then purges the package and checks that nothing of it
# is left outside the user's home. The user, the package and the X session are removed again, also on
# failure. Skips, saying so, only where dpkg cannot be used.
set -euo pipefail
deb=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
appdir=/opt/quorvel
# The program is started under the C locale below, so it speaks English.
tip_title="Notice"

skip() {
    echo "SKIPPED: package test: $*"
    exit 0
}
fail() {
    echo "FAILED: package test: $*" >&2
    exit 1
}
command -v dpkg >/dev/null 2>&1 || skip "dpkg is not usable here: this is no Debian-based system"
[ "$(id -u)" -eq 0 ] || skip "dpkg is not usable here: installing a package needs root"
[ -w /var/lib/dpkg ] || skip "dpkg is not usable here: its database /var/lib/dpkg cannot be written"

# One package test on the machine at a time: they install the same package. The lock is taken on dpkg's
# own directory (flock, which dpkg does not use), so no lock file is left behind.
exec 9</var/lib/dpkg
flock -w 900 9 || fail "another package test kept the lock on /var/lib/dpkg for 15 minutes"
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "installed"; then
    fail "quorvel is already installed; this test installs and purges it, so remove it first (dpkg --purge quorvel)"
fi

# dpkg as it is, waiting while another installation holds its lock.
run_dpkg() {
    local out
    for _ in $(seq 150); do
        if out=$(dpkg "$@" 2>&1); then
            return 0
        fi
        case $out in
        *lock*) sleep 2 ;;
        *)
            printf '%s\n' "$out" >&2
            return 1
            ;;
        esac
    done
    printf '%s\n' "$out" >&2
    return 1
}

user=quorvel-test-$$
work=$(mktemp -d)
installed=no
cleanup() {
    set +e
    for pid in ${program_pid:-} ${wm_pid:-} ${xvfb_pid:-}; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    if id "$user" >/dev/null 2>&1; then
        # Whatever the session left running as the user (each by its id), then the user and its home.
        for pid in $(pgrep -u "$user"); do kill "$pid" 2>/dev/null; done
        sleep 0.2
        userdel --remove "$user" 2>/dev/null
    fi
    [ -n "${runtime:-}" ] && rm -rf "$runtime"
    [ "$installed" = yes ] && run_dpkg --purge quorvel
    rm -rf "$work"
}
trap cleanup EXIT

# What is there before: the package's directories that already exist, and every path named after it.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's:/$::' | sort >"$work/package-paths"
while read -r path; do
    [ -d "$path" ] && echo "$path"
done <"$work/package-paths" >"$work/dirs-before"
named_quorvel() { find /opt /usr /etc /var/lib -xdev -iname '*quorvel*' 2>/dev/null | sort; }
named_quorvel >"$work/named-before"

run_dpkg --install "$deb" || fail "dpkg --install failed"
installed=yes
echo "package test: installed $(dpkg-query -W -f='${Package} ${Version}' quorvel)"
[ "$(readlink -f /usr/bin/quorvel)" = "$appdir/quorvel" ] || fail "/usr/bin/quorvel does not lead to $appdir/quorvel"

useradd --create-home --user-group --shell /bin/sh "$user"
uid=$(id -u "$user")
gid=$(id -g "$user")
home=$(getent passwd "$user" | cut -d: -f6)
# The session directory a login would give the user.
runtime=/run/user/$uid
install -d -m 0700 -o "$uid" -g "$gid" "$runtime"
as_user() {
    setpriv --reuid="$uid" --regid="$gid" --init-groups \
        env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" \
        DISPLAY="${display:-}" "$@"
}

number=$((150 + $$ % 300))
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
display=":$number"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $display"
DISPLAY=$display openbox >/dev/null 2>&1 &
wm_pid=$!

snapshot() { find "$appdir" -printf '%P %y %s %T@ %u %m\n' | sort; }
snapshot >"$work/appdir-before"
[ -f "$appdir/package-installed" ] || fail "the installed layout's marker $appdir/package-installed is missing"

# Starts the installed program through the command after "--" (as someone), waits for its tip window,
# checks that the info files landed in DATA_DIR owned by OWNER and that nothing was written under the
# application directory, and ends the program again.
start_and_check() {
    local who=$1 data_dir=$2 owner=$3
    shift 4
    "$@" /usr/bin/quorvel >"$work/program.log" 2>&1 &
    program_pid=$!
    local tip=
    for _ in $(seq 600); do
        tip=$(DISPLAY=$display xdotool search --onlyvisible --name "$tip_title" 2>/dev/null | head -n 1) || true
        [ -n "$tip" ] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$tip" ]; then
        cat "$work/program.log" >&2
        fail "the tip window never showed for $who"
    fi
    echo "package test: the installed program showed its tip window as $who"
    mkdir -p "$shots" && DISPLAY=$display import -window root "$shots/package-tip-window-$who.png" 2>/dev/null || true

    for file in Freeinfo.ini Freeinfo_bak.ini; do
        [ -f "$data_dir/$file" ] || fail "no $file in $data_dir"
        [ "$(stat -c %U "$data_dir/$file")" = "$owner" ] || fail "$data_dir/$file does not belong to $owner"
    done
    grep -q "OPEN_URL_TIME" "$data_dir/Freeinfo.ini" || fail "$data_dir/Freeinfo.ini is no info file"
    cmp -s "$data_dir/Freeinfo.ini" "$data_dir/Freeinfo_bak.ini" || fail "the info file and its backup differ"
    snapshot >"$work/appdir-after"
    diff "$work/appdir-before" "$work/appdir-after" >&2 || fail "something was written under $appdir as $who"
    [ ! -e "$appdir/Freeinfo.ini" ] || fail "$appdir/Freeinfo.ini exists"
    echo "package test: the info file is in $data_dir; $appdir is as installed"

    # A program started through a shell function runs under a subshell of its own: end it by name too, and
    # wait for its tip window to go, so that the next start cannot be mistaken for this one.
    kill "$program_pid" 2>/dev/null || true
    pkill -TERM -x quorvel 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    for _ in $(seq 100); do
        DISPLAY=$display xdotool search --onlyvisible --name "$tip_title" >/dev/null 2>&1 || break
        sleep 0.1
    done
    program_pid=
}
shots="$root/build/test-screenshots"
data_dir="$home/.local/share/quorvel"
start_and_check "$user" "$data_dir" "$user" -- as_user

# Root may write /opt/quorvel, yet the installed layout keeps root's info files in root's data directory
# (here a home of its own, so that the test leaves nothing in /root).
root_home="$work/root-home"
mkdir -p "$root_home"
start_and_check root "$root_home/.local/share/quorvel" root -- env -i HOME="$root_home" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display"

# The data file's password is the deployment's; it goes through a file only the user can read.
as_user sh -c 'umask 077 && cmake -DSETTINGS="$1" -DOUT="$2" -P "$3"' sh "$appdir/settings.ini" \
    "$home/password" "$root/data/sample/extract-password.cmake" || fail "cannot read the password from settings.ini"
tables=$(as_user quorvel-db tables "$appdir/data.kzx" --password-file "$home/password") ||
    fail "quorvel-db tables failed as $user"
[ "$tables" = "data" ] || fail "quorvel-db tables listed \"$tables\", not \"data\""
version=$(as_user quorvel-db --version) || fail "quorvel-db --version failed"
[ "$version" = "quorvel-db $(dpkg-query -W -f='${Version}' quorvel)" ] || fail "quorvel-db --version said \"$version\""
echo "package test: quorvel-db tables $appdir/data.kzx as $user: $tables"

# The photo reader with the model the package depends on: a marking drawn light on dark.
chip="$home/chip.png"
convert -size 240x100 xc:'#202020' -fill '#d8d8d8' -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    -pointsize 44 -gravity center -annotate 0 1AM7 "$chip" || fail "cannot draw the photo for quorvel-db ocr"
chown "$user" "$chip"
readings=$(as_user quorvel-db ocr "$chip") || fail "quorvel-db ocr failed as $user"
printf '%s\n' "$readings" | cut -f1 | grep -qx 1AM7 || fail "quorvel-db ocr did not read 1AM7: $readings"
echo "package test: quorvel-db ocr read 1AM7 from a drawn photo"

# The user's own parts: one added with the installed tool lands in the user's data folder, beside the info
# files, never in /opt/quorvel, and a second run finds it there.
as_user quorvel-db mine add --dir "$appdir" --code 9QZ --type "TEST-9QZ" --note "package test" >/dev/null ||
    fail "quorvel-db mine add failed as $user"
[ -f "$data_dir/my-parts.sqlite" ] || fail "quorvel-db mine add did not write $data_dir/my-parts.sqlite"
[ ! -e "$appdir/my-parts.sqlite" ] || fail "quorvel-db mine add wrote into $appdir"
mine=$(as_user quorvel-db mine list --dir "$appdir") || fail "quorvel-db mine list failed as $user"
printf '%s\n' "$mine" | grep -q '"9QZ","TEST-9QZ"' || fail "quorvel-db mine list did not find 9QZ: $mine"
# Found by the search as the program searches: the code exact, rank 1, marked as the user's own row.
found=$(as_user quorvel-db lookup "$appdir" 9QZ) || fail "quorvel-db lookup $appdir 9QZ failed as $user"
printf '%s\n' "$found" | grep -q '^1,"[^"]*","9QZ","TEST-9QZ",.*,"mine"$' ||
    fail "quorvel-db lookup did not find 9QZ as the user's part: $found"
echo "package test: quorvel-db mine add, then list and lookup in later runs, found 9QZ in $data_dir/my-parts.sqlite"

run_dpkg --purge quorvel || fail "dpkg --purge failed"
installed=no
left=()
while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && grep -qxF "$path" "$work/dirs-before"; then continue; fi
    left+=("$path")
done <"$work/package-paths"
named_quorvel >"$work/named-after"
while read -r path; do left+=("$path"); done < <(comm -13 "$work/named-before" "$work/named-after")
while read -r path; do left+=("$path (belongs to $user)"); done < <(
    find /opt /usr /etc /var /tmp /dev/shm -xdev -user "$user" 2>/dev/null)
[ ${#left[@]} -eq 0 ] || fail "left after purging: ${left[*]}"
[ -f "$data_dir/Freeinfo.ini" ] || fail "purging the package took the user's own files"
echo "package test: purged; nothing of the package is left outside $home"
echo "package test: passed"
