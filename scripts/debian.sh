# Shared by the scripts that reach Debian beyond this machine's own packages: where the machine
# gets Debian from, and the chroots made from it. Source it; it defines functions only.
source "$(dirname "${BASH_SOURCE[0]}")/cache.sh"

# apt's own reading of the machine's sources, so that every form apt takes is read as apt reads it
# (one-line and deb822 files, folded fields, disabled entries, cdrom labels). APT_ETC and
# APT_LISTS stand for /etc/apt and apt's lists folder in the scripts' tests.
apt_here() {
    local -a options=()
    [ -z "${APT_ETC:-}" ] || options+=(-o "Dir::Etc=$APT_ETC")
    [ -z "${APT_LISTS:-}" ] || options+=(-o "Dir::State::Lists=$APT_LISTS")
    apt-get "${options[@]}" "$@"
}

# The key files an entry is signed by, as written in its sources file (apt does not say): the
# signed-by option of a one-line entry, or the Signed-By field of the deb822 stanza that apt
# numbers. Empty when the entry names none; "(embedded)" for a key written into the field.
signed_by_of() {
    local file=$1 number=$2
    case "$file" in
    *.sources)
        awk -v wanted="$number" '
            /^#/ { next }
            /^[ \t]*$/ { if (fields) stanza++; fields = 0; next }
            { fields = 1 }
            stanza + 1 != wanted { next }
            /^[^ \t]/ { key = tolower(substr($0, 1, index($0, ":") - 1)) }
            key == "signed-by" {
                value = /^[ \t]/ ? $0 : substr($0, index($0, ":") + 1)
                if (value ~ /BEGIN PGP/) embedded = 1
                found = found " " value
            }
            END { if (embedded) print "(embedded)"; else print found }' "$file"
        ;;
    *)
        sed -n "${number}p" "$file" | sed -n 's/^[^[]*\[\([^]]*\)\].*/\1/p' | tr ' \t' '\n\n' |
            sed -n 's/^signed-by=//p' | tr ',' ' '
        ;;
    esac
}

# Whether an entry is Debian's own archive or a copy of it: reached over the network (never a
# cdrom or a folder), signed by Debian's keys where it names any, and, where apt holds its release
# file, published by Debian.
is_debian_archive() {
    local uri=$1 entry=$2 origin=$3 key
    case "$uri" in
    http://* | https://*) ;;
    *) return 1 ;;
    esac
    [ -z "$origin" ] || [ "$origin" = Debian ] || return 1
    for key in $(signed_by_of "${entry%:*}" "${entry##*:}"); do
        case "$(basename "$key")" in
        debian-archive-*) ;;
        *) return 1 ;;
        esac
    done
}

# Sets debian_archive and debian_security to the addresses this machine installs Debian's
# packages from: the entry of the machine's own release (its suite, or that suite's updates) with
# the main component, and the one of its security updates. A mirror or a package cache is used as
# the machine uses it; another vendor's archive of the same suite is not Debian's. debian_security
# is left empty where the machine has none; with no archive at all, says what was looked for and
# fails.
find_debian_archives() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    debian_archive=
    debian_security=
    [ -n "$codename" ] || { echo "No VERSION_CODENAME in /etc/os-release." >&2; return 1; }
    # The origin of each entry whose release file apt holds.
    local -A origins=()
    local type uri suite component entry origin
    # Fields are parted by tabs: a cdrom's label and a sources file's path may hold spaces.
    while IFS=$'\t' read -r uri suite origin; do
        origins["$uri $suite"]=$origin
    done < <(apt_here indextargets --format $'$(REPO_URI)\t$(RELEASE)\t$(ORIGIN)' 2>/dev/null |
        sort -u)
    while IFS=$'\t' read -r type uri suite component entry; do
        [ "$type" = deb ] && [ "$component" = main ] || continue
        is_debian_archive "$uri" "$entry" "${origins["$uri $suite"]:-}" || continue
        uri=${uri%/}
        case "$suite" in
        "$codename" | "$codename-updates") : "${debian_archive:=$uri}" ;;
        "$codename-security" | "$codename/updates") : "${debian_security:=$uri}" ;;
        esac
    done < <(apt_here indextargets --no-release-info \
        --format $'$(TARGET_OF)\t$(REPO_URI)\t$(RELEASE)\t$(COMPONENT)\t$(SOURCESENTRY)' |
        awk '!seen[$0]++')
    if [ -z "$debian_archive" ]; then
        echo "No Debian archive found in this machine's apt sources: looked for a 'deb' entry" \
            "of suite '$codename' with the main component, on the network, signed by Debian's" \
            "keys, among the entries apt reads from ${APT_ETC:-/etc/apt}." >&2
        return 1
    fi
}

# Everything mounted at or below a folder, deepest first, one path a line. findmnt writes unsafe
# characters, a space among them, as \xNN; they are decoded, so that a path holding them matches.
mounts_below() {
    local dir=$1 target
    findmnt -rn -o TARGET | while IFS= read -r target; do
        target=$(printf '%b' "$target")
        if [ "$target" = "$dir" ] || [[ "$target" == "$dir/"* ]]; then
            printf '%s\n' "$target"
        fi
    done | sort -r
}

# Takes down everything mounted at or below a folder, lazily where a mount is busy. Fails, naming
# what is left, when something stays mounted: a removal that crossed a bind mount of /dev or /sys
# would remove the machine's own files.
unmount_below() {
    local dir=$1 target
    for _ in 1 2 3; do
        while IFS= read -r target; do
            umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || true
        done < <(mounts_below "$dir")
        [ -z "$(mounts_below "$dir")" ] && return 0
        sleep 1
    done
    echo "still mounted, left in place: $(mounts_below "$dir" | tr '\n' ' ')" >&2
    return 1
}

# What a script run as root makes in the checkout belongs to the checkout's owner, as if the
# owner had made it, so that their own next build, or rm -rf build, never meets root's files.
give_to_checkout_owner() {
    chown "$(stat -c %u:%g "$root")" "$@"
}
# Makes a folder in the checkout with any parents it lacks, each the checkout owner's.
mkdir_in_checkout() {
    local dir=$1 missing=()
    while [ ! -d "$dir" ]; do
        missing=("$dir" "${missing[@]}")
        dir=$(dirname "$dir")
    done
    for dir in "${missing[@]}"; do
        mkdir -p "$dir"
        give_to_checkout_owner "$dir"
    done
}
# Copies files into the checkout's dist/, the owner's, and writes each one's path.
copy_to_dist() {
    local made
    mkdir_in_checkout "$root/dist"
    for made in "$@"; do
        cp "$made" "$root/dist/"
        give_to_checkout_owner "$root/dist/${made##*/}"
        echo "$root/dist/${made##*/}"
    done
}

# The date of a release as the machine's Debian archive publishes it now, from its release file,
# which changes with each point release. apt fetches it as it fetches anything, through the
# machine's proxy where it has one.
published_date() {
    local file date
    file=$(mktemp /tmp/emberdash-release.XXXXXX)
    if /usr/lib/apt/apt-helper download-file "$debian_archive/dists/$1/Release" "$file" \
        >/dev/null 2>&1; then
        date=$(sed -n 's/^Date: //p' "$file")
    fi
    rm -f "$file"
    if [ -z "${date:-}" ]; then
        echo "cannot read $1's release file from $debian_archive" >&2
        return 1
    fi
    echo "$date"
}

# The minimal install of Debian 11, 12, 13 or testing that chroots start from: debootstrap's
# minimal variant with only git and ca-certificates added, and any packages named after the
# release, made once and kept as a tarball in the scripts' cache (scripts/cache.sh), for what it
# is made from: the release as the archive publishes it now (its release file's date), the
# archive's addresses, the packages, debootstrap's version and this function. One script makes it
# at a time; another that needs it meanwhile waits for it. Sets base.
minimal_debian() {
    local release=$1 codename
    local -a packages=(git ca-certificates "${@:2}")
    case "$release" in
    11) codename=bullseye ;;
    12) codename=bookworm ;;
    13) codename=trixie ;;
    testing) codename=testing ;;
    *) echo "no Debian release $release here: 11, 12, 13 or testing" >&2; return 2 ;;
    esac
    "$root/scripts/ensure-packages" debootstrap debian-archive-keyring
    find_debian_archives
    local published key
    published=$(published_date "$codename") || return 1
    key="Debian $release ($codename), published $published
from $debian_archive and ${debian_security:-no security archive}
with ${packages[*]}
by debootstrap $(dpkg-query -W -f '${Version}' debootstrap)
$(declare -f minimal_debian | sha256sum | cut -d' ' -f1)"
    local entry="debian-$release"
    [ $# -eq 1 ] || entry+="-$(echo "${packages[*]}" | sha256sum | cut -c1-8)"
    open_cache_entry "$entry" "$key"
    base="$cache_dir/minbase.tar"
    [ "$cache_made" -eq 0 ] || return 0
    echo "== making a minimal Debian $release ($codename)"
    (
        # debootstrap cannot work in a folder whose path holds a space: it works in one of its own.
        making=$(mktemp -d /var/tmp/emberdash-debootstrap.XXXXXX)
        # It becomes the chroot's root folder, which everyone must be able to enter.
        chmod 755 "$making"
        trap 'rm -rf --one-file-system "$making"' EXIT
        debootstrap --variant=minbase --include="$(IFS=,; echo "${packages[*]}")" "$codename" \
            "$making" "$debian_archive" >"$cache_dir/debootstrap.log" 2>&1 ||
            { tail -n 20 "$cache_dir/debootstrap.log" >&2; exit 1; }
        # The updates and security updates a fresh install has, from where this machine has them.
        {
            echo "deb $debian_archive $codename main"
            echo "deb $debian_archive $codename-updates main"
            [ -z "$debian_security" ] || echo "deb $debian_security $codename-security main"
        } >"$making/etc/apt/sources.list"
        tar -C "$making" -cf "$base" .
    )
    close_cache_entry
}

# A fresh copy of a minimal install of Debian (minimal_debian, with any packages named after the
# folder) in a chroot at a folder, for the scripts that build or test there, unpacked afresh every
# time so that whatever a run installs is installed anew. /proc, /sys, /dev and a /tmp of its own
# are mounted, and the checkout ($root, every tracked file as it stands, and no build) is copied
# to /root/emberdash. Everything is taken down when the script exits. One run at a time has a
# chroot folder: another run for the same folder waits for it, and says so. Needs root. Sets
# chroot_dir.
open_chroot() {
    chroot_dir=$2
    mkdir_in_checkout "$(dirname "$chroot_dir")"
    # Held until the script exits. What runs in the chroot is not given it: nothing left running
    # there can hold the folder after the script.
    local lock="$chroot_dir.lock"
    exec {chroot_lock}>>"$lock"
    give_to_checkout_owner "$lock"
    if ! flock -n "$chroot_lock"; then
        echo "== waiting for another run that uses $chroot_dir to end"
        flock "$chroot_lock"
    fi
    minimal_debian "$1" "${@:3}"

    trap remove_chroot EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    remove_chroot
    mkdir -p "$chroot_dir"
    tar -C "$chroot_dir" -xf "$base"
    mount -t proc proc "$chroot_dir/proc"
    mount -t sysfs sysfs "$chroot_dir/sys"
    mount --bind /dev "$chroot_dir/dev"
    # What is mounted below the chroot's /dev must stay there, even where the host shares its
    # mounts.
    mount --make-rslave "$chroot_dir/dev"
    mount -t devpts devpts "$chroot_dir/dev/pts" -o newinstance,ptmxmode=0666
    mount -t tmpfs tmpfs "$chroot_dir/dev/shm"
    mount -t tmpfs tmpfs "$chroot_dir/tmp"
    cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    # What runs in chroots of this name download and build, kept from one run to the next in the
    # scripts' cache: the packages apt downloads (it checks each against the release's signed
    # lists before installing it) and the cache of the scripts run inside. One run at a time,
    # of any checkout, has them.
    local kept
    kept="$cache_root/chroots/$(basename "$(dirname "$chroot_dir")")"
    mkdir -p "$kept/apt-archives/partial" "$kept/cache"
    exec {kept_lock}>>"$kept.lock"
    if ! flock -n "$kept_lock"; then
        echo "== waiting for another run that uses $kept"
        flock "$kept_lock"
    fi
    mount --bind "$kept/apt-archives" "$chroot_dir/var/cache/apt/archives"
    mkdir -p "$chroot_dir/root/.cache/emberdash"
    mount --bind "$kept/cache" "$chroot_dir/root/.cache/emberdash"

    # The checkout as it stands: every tracked file, changed or not, and no build. Outside a clone
    # (a source tarball, which may lie inside another clone), every file but what the build makes.
    mkdir -p "$chroot_dir/root/emberdash"
    if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
        git -C "$root" ls-files -z |
            (cd "$root" && tar --null -T - --ignore-failed-read -cf - 2>/dev/null)
    else
        tar -C "$root" --exclude=./build --exclude=./dist -cf - .
    fi | tar -C "$chroot_dir/root/emberdash" -xf -
}

# What still runs inside the chroot, or a chroot made inside it, when a run is cut short ends
# first: nothing may go on in a chroot that is being taken down.
stop_chroot_processes() {
    local process root_dir
    for process in /proc/[0-9]*; do
        root_dir=$(readlink "$process/root" 2>/dev/null) || continue
        if [ "$root_dir" = "$chroot_dir" ] || [[ "$root_dir" == "$chroot_dir/"* ]]; then
            kill -KILL "${process#/proc/}" 2>/dev/null || true
        fi
    done
}

remove_chroot() {
    stop_chroot_processes
    if unmount_below "$chroot_dir"; then
        rm -rf --one-file-system "$chroot_dir"
    fi
}

# Runs a command in the checkout inside the chroot. It goes as arguments, never inside the text
# of a shell command, so that nothing in it (a stage's name) is read as shell code.
in_chroot() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} \
        DEBIAN_FRONTEND=noninteractive bash -c 'cd /root/emberdash && exec "$@"' in_chroot "$@" \
        {chroot_lock}>&- {kept_lock}>&-
}
