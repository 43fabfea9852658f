#!/usr/bin/env bash
# Proves the README's run command on a fresh Debian 12: bootstraps a minimal bookworm root from
# the mirror this machine's apt uses, clones the commit under test into it, runs the command
# under ## Run in the README there (as root, which the command allows) against a private Xvfb,
# and waits until the menu's 600 × 401 window shows on that display.
# Run as root from anywhere: debootstrap, mount and chroot need it. The root is made anew on
# every run and removed afterwards; downloaded .debs are kept in $cache to spare the mirror.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

suite=bookworm
cache=/var/cache/modelmenu-fresh-check
timeout_minutes=40             # apt and the build on 2 shared CPUs take a while
window_size=600x401
inside=/root/modelmenu         # where the clone lies in the root: root's home, as for a user

say() { printf 'fresh-machine-check: %s\n' "$*"; }
fail() {
    say "FAIL: $*" >&2
    exit 1
}
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

[[ $(id -u) -eq 0 ]] || fail "run as root: debootstrap, mount and chroot need it"
for tool in debootstrap chroot setsid git Xvfb xwininfo import convert; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (tools/install-deps.sh ci installs what this check uses)"
done

# --- The run command, as the README gives it ------------------------------------------------
# README.md on stdin: the one non-blank line of the one fenced block under "## Run"; anything
# else is an error here, since then the README no longer says plainly what to type.
readme_run_command() {
    awk '
        /^(```|~~~)/ { fence = !fence; if (fence && in_run) blocks++; next }
        !fence && /^##? / { in_run = ($0 ~ /^## Run[ \t]*$/); runs += in_run; next }
        fence && in_run && blocks == 1 && NF { lines++; command = $0 }
        END {
            if (runs != 1) problem = "has " runs + 0 " \"## Run\" headings, not one"
            else if (blocks != 1) problem = "has " blocks + 0 " code blocks under ## Run, not one"
            else if (lines != 1) problem = "has " lines + 0 " lines in its ## Run block, not one"
            if (problem) { print "README.md " problem > "/dev/stderr"; exit 1 }
            sub(/^[ \t]+/, "", command); sub(/[ \t]+$/, "", command)
            print command
        }
    '
}
# The commit under test: the README's command is read from it, and it is what the root gets.
commit=$(git -C "$repo" rev-parse HEAD)
run_command=$(git -C "$repo" show "$commit:README.md" | readme_run_command) ||
    fail "no single run command in README.md"
say "the README's run command: $run_command"

# --- The mirror and keyring this machine's apt uses for Debian 12 ----------------------------
# Prints "URI KEYRING" (KEYRING may be empty) for the first deb source of $suite: one-line
# .list entries ("deb [options] URI SUITE COMPONENT...") and deb822 .sources paragraphs alike.
list_source() {
    awk -v suite="$suite" '
        { sub(/#.*/, "") }
        $1 != "deb" { next }
        {
            keyring = ""; i = 2
            if (substr($i, 1, 1) == "[") {
                for (; i <= NF; i++) {
                    option = $i; gsub(/[][]/, "", option)
                    if (option ~ /^signed-by=/) keyring = substr(option, 11)
                    if ($i ~ /]$/) { i++; break }
                }
            }
            if ($(i + 1) == suite) { print $i, keyring; exit }
        }
    ' "$1"
}
deb822_source() {
    awk -v suite="$suite" '
        function has(list, word,    n, words, k) {
            n = split(list, words, /[ \t]+/)    # leading blanks give an empty first word
            for (k = 1; k <= n; k++) if (words[k] == word) return 1
            return 0
        }
        function paragraph_end(    found) {
            if (!done && has(types, "deb") && has(suites, suite) && tolower(enabled) != "no" &&
                uris != "") {
                sub(/^[ \t]+/, "", uris); split(uris, found, /[ \t]+/)
                print found[1], (signed ~ /^\//) ? signed : ""
                done = 1
            }
            types = uris = suites = enabled = signed = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { paragraph_end(); next }
        /^[ \t]/ {    # a value continued, a word list or a key written inline
            value = $0; sub(/^[ \t]+/, "", value)
            if (field == "types") types = types " " value
            else if (field == "uris") uris = uris " " value
            else if (field == "suites") suites = suites " " value
            next
        }
        {
            field = tolower($0); sub(/:.*/, "", field)
            value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
            if (field == "types") types = value
            else if (field == "uris") uris = value
            else if (field == "suites") suites = value
            else if (field == "enabled") enabled = value
            else if (field == "signed-by") { split(value, first, /[ \t]+/); signed = first[1] }
        }
        END { paragraph_end() }
    ' "$1"
}
mirror=
keyring=
# apt's own order: sources.list, then the folder's files by name.
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [[ -f $file ]] || continue
    case $file in
    *.list) found=$(list_source "$file") ;;
    *.sources) found=$(deb822_source "$file") ;;
    *) continue ;;
    esac
    if [[ -n $found ]]; then
        read -r mirror keyring <<<"$found"
        break
    fi
done
[[ -n $mirror ]] || fail "no deb source for $suite in /etc/apt/sources.list{,.d/}"
keyring=${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}
[[ -f $keyring ]] || fail "the keyring $keyring is missing"
say "mirror $mirror, keyring $keyring"

# --- State, and the clean-up that undoes it on every way out ---------------------------------
work=$(mktemp -d /var/tmp/modelmenu-fresh-check.XXXXXX)
root=$work/root
mounted=()     # mount points made under $root, in the order they were made
xvfb=          # the private X server's pid
group=         # the pid of the session leader running in (or making) the root, if any
passed=

# The processes of process group $1 that still run (zombies aside).
group_members() {
    local stat rest state pgrp pid
    for stat in /proc/[0-9]*/stat; do
        pid=${stat#/proc/}
        pid=${pid%/stat}
        { read -r rest <"$stat"; } 2>/dev/null || continue
        rest=${rest##*) }    # past the command's name, which may hold anything
        read -r state _ pgrp _ <<<"$rest"
        [[ $pgrp == "$1" && $state != Z ]] && echo "$pid"
    done
    return 0
}

# Ends the session that $1 leads (TERM, then KILL after 10 s) and reaps its leader. Only while
# the leader is unreaped, so the group's number cannot belong to anyone else yet.
end_group() {
    local leader=$1 i
    kill -TERM -- "-$leader" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        [[ -z $(group_members "$leader") ]] && break
        sleep 0.2
    done
    kill -KILL -- "-$leader" 2>/dev/null || true
    wait "$leader" 2>/dev/null || true
}

# Processes whose root directory is $root: anything that left the session, such as a daemon
# a package started.
inside_root() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [[ $(readlink "$link" 2>/dev/null) == "$root" ]] && echo "$pid"
    done
    return 0
}

# Mount points at or under $root, deepest first.
mounts_under_root() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' \
        /proc/self/mountinfo | sort -r
}

cleanup() {
    local status=$? i left pids
    set +e
    trap - EXIT INT TERM HUP
    [[ -n $group ]] && end_group "$group"
    mapfile -t pids < <(inside_root)
    if [[ ${#pids[@]} -gt 0 ]]; then
        kill -TERM "${pids[@]}" 2>/dev/null
        sleep 2
        mapfile -t pids < <(inside_root)
        [[ ${#pids[@]} -gt 0 ]] && kill -KILL "${pids[@]}" 2>/dev/null
    fi
    if [[ -n $xvfb ]]; then
        kill -TERM "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" ||
            say "could not unmount ${mounted[i]}" >&2
    done
    # Whatever else is mounted in the root (debootstrap mounts /proc and /sys while it works
    # and may have been stopped before it unmounted them).
    for left in $(mounts_under_root); do
        umount --lazy "$left" || say "could not unmount $left" >&2
    done
    # Never delete across a mount: a bind of the host's /dev or /tmp/.X11-unix would go too.
    left=$(mounts_under_root)
    if [[ -n $left ]]; then
        say "still mounted, so $root is left in place: ${left//$'\n'/ }" >&2
        status=1
    elif [[ -d $root ]]; then
        rm -rf --one-file-system -- "$root" || status=1
    fi
    if [[ -n $passed && $status -eq 0 ]]; then
        rm -rf -- "$work"
    else
        say "what this run wrote is kept in $work" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in a session of its own in the background, so that the clean-up can end all
# it started; $group is its pid and group. Its output goes to the log $1.
start_group() {
    local log=$1
    shift
    : >"$log"
    setsid "$@" </dev/null >>"$log" 2>&1 &
    group=$!
}

tail_of() {
    echo "--- last lines of $1:" >&2
    tail -n 60 "$1" >&2
}

# --- A fresh minimal Debian 12 -----------------------------------------------------------------
# minbase: only the essential packages and apt, less than any installed Debian has, so nothing
# the command needs is there by chance. The cache keeps the .debs for the next run; the root
# itself is new every time.
mkdir -p "$cache/debootstrap" "$cache/apt/partial"
started=$SECONDS
say "debootstrap --variant=minbase $suite (log: $work/debootstrap.log)"
start_group "$work/debootstrap.log" debootstrap --variant=minbase --keyring="$keyring" \
    --cache-dir="$cache/debootstrap" "$suite" "$root" "$mirror"
wait "$group" || {
    group=    # reaped: its number may be anyone's now
    tail_of "$work/debootstrap.log"
    fail "debootstrap failed"
}
group=
debootstrap_time=$((SECONDS - started))
say "debootstrap took $(minutes $debootstrap_time)"

# apt inside needs a name server; the host's, as a machine on this network would have.
cp --dereference /etc/resolv.conf "$root/etc/resolv.conf"

# --- The commit under test, cloned into the root ---------------------------------------------
# A clone, as the README assumes: what is committed, without build folders or local changes.
[[ -z $(git -C "$repo" status --porcelain --untracked-files=no) ]] ||
    say "note: uncommitted changes in $repo are not part of the check"
git clone --quiet --no-hardlinks --no-checkout "$repo" "$root$inside"
git -C "$root$inside" checkout --quiet --detach "$commit"
say "cloned $commit into $inside"

# --- A display of our own ----------------------------------------------------------------------
# Xvfb picks a free display number itself and writes it to the file once it takes clients.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
for ((i = 0; i < 100; i++)); do
    if read -r display <"$work/display"; then break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.2
done
[[ $display =~ ^[0-9]+$ ]] || {
    tail_of "$work/xvfb.log"
    fail "Xvfb did not start"
}
x() { DISPLAY=":$display" "$@"; }
say "Xvfb on :$display"

# --- What the root needs from the host -----------------------------------------------------------
# Mounted at $root$1 with the mount arguments that follow, and noted for the clean-up. Each
# is made private, so nothing mounted or unmounted beneath it reaches the host's tree.
mount_into() {
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
    mount --make-private "$target"
}
mount_into /proc -t proc proc
mount_into /dev --bind /dev
mount_into /dev/pts --bind /dev/pts
mount_into /dev/shm --bind /dev/shm
mount_into /tmp/.X11-unix --bind /tmp/.X11-unix
# apt's downloads land in the cache; only what is fetched is spared, the root installs anew.
mount_into /var/cache/apt/archives --bind "$cache/apt"

# --- The README's command, in the clone's folder ---------------------------------------------
# A login's usual environment and no more: root's PATH and home, a UTF-8 locale as any desktop
# session has (C.UTF-8 is part of Debian's libc), and our display.
started=$SECONDS
say "running '$run_command' in $inside (log: $work/run.log)"
start_group "$work/run.log" chroot "$root" /usr/bin/env -i -C "$inside" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 DISPLAY=":$display" /bin/sh -c "$run_command"

# The left and top of a viewable top-level window of the menu's size, found by that size.
menu_window() {
    local id info
    for id in $(x xwininfo -root -children 2>/dev/null |
        awk -v size="$window_size" '$0 ~ "[ \t]" size "[+-]" { print $1 }'); do
        info=$(x xwininfo -id "$id" 2>/dev/null) || continue
        awk -F: -v size="$window_size" '
            { gsub(/^[ \t]+|[ \t]+$/, "", $1); gsub(/[ \t]/, "", $2); value[$1] = $2 }
            END {
                if (value["Map State"] == "IsViewable" &&
                    value["Width"] "x" value["Height"] == size)
                    print value["Absolute upper-left X"], value["Absolute upper-left Y"]
            }
        ' <<<"$info" | grep . && return 0
    done
    return 0
}

# Waits for the window, telling every minute how far the command is. The build starts when
# the command's first cmake run says which preset it configures.
window=
build_started=
next_report=$((SECONDS + 60))
deadline=$((SECONDS + timeout_minutes * 60))
while [[ -z $window ]]; do
    if [[ -z $build_started ]] && grep -q '^Preset CMake variables:' "$work/run.log"; then
        build_started=$SECONDS
    fi
    window=$(menu_window)
    [[ -n $window ]] && break
    if ! kill -0 "$group" 2>/dev/null || [[ -z $(group_members "$group") ]]; then
        wait "$group" && code=0 || code=$?
        group=
        tail_of "$work/run.log"
        fail "'$run_command' ended with exit code $code before a $window_size window appeared"
    fi
    if ((SECONDS >= deadline)); then
        tail_of "$work/run.log"
        fail "no $window_size window on :$display within $timeout_minutes minutes"
    fi
    if ((SECONDS >= next_report)); then
        last=$(tail -n 1 "$work/run.log" | cut -c 1-100)
        say "$(minutes $((SECONDS - started))) $([[ -n $build_started ]] && echo building ||
            echo installing): $last"
        next_report=$((SECONDS + 60))
    fi
    sleep 2
done
window_time=$SECONDS
read -r left top <<<"$window"
say "a $window_size window at +$left+$top after $(minutes $((window_time - started)))"

# --- What the window shows ---------------------------------------------------------------------
# The navy bottom row (0,0,128) across the window, and the title band, the middle band and the
# panel lit, not black. The first paint may follow the mapping a little, so a few tries.
navy=("0,400" "300,400" "599,400")
lit=("300,40" "180,120" "294,220")
format=
for point in "${navy[@]}" "${lit[@]}"; do
    format+="%[hex:p{$((left + ${point%,*})),$((top + ${point#*,}))}] "
done
for ((try = 1; ; try++)); do
    x import -silent -window root "$work/screen.png"
    read -r -a colours <<<"$(convert "$work/screen.png" -format "$format" info:)"
    problems=()
    for i in "${!navy[@]}"; do
        [[ ${colours[i]} == 000080 ]] || problems+=("${navy[i]} is #${colours[i]}, not navy")
    done
    for i in "${!lit[@]}"; do
        colour=${colours[${#navy[@]} + i]}
        [[ $colour != 000000 ]] || problems+=("${lit[i]} is black")
    done
    [[ ${#problems[@]} -eq 0 ]] && break
    joined=$(printf '%s; ' "${problems[@]}")
    ((try < 15)) || fail "the window does not look like the menu: $joined see $work/screen.png"
    sleep 2
done
say "the window shows the menu"

kill -0 "$group" 2>/dev/null || fail "'$run_command' ended while its window was shown"
end_group "$group"
group=

apt_time=$(((build_started ? build_started : window_time) - started))
say "timings: debootstrap $(minutes $debootstrap_time)," \
    "command to cmake (make, apt) $(minutes $apt_time)," \
    "cmake to window (build, start) $(minutes $((window_time - started - apt_time)))," \
    "total $(minutes $SECONDS)"
passed=yes
say "PASS"
