# The scripts' cache: what takes minutes to make and is the same from one clone to the next (the
# cross targets' libraries, the minimal Debian installs and the packages installed in them,
# Wine's prefix, the compiler cache), kept outside the checkout so that a clean clone on a
# machine that made it before finds it. It lives in $EMBERDASH_CACHE where that is set, else in
# ${XDG_CACHE_HOME:-$HOME/.cache}/emberdash. Source it; it defines functions and cache_root only.
#
# An entry is a folder named by a hash of its key, the text of everything it is made from
# (source versions, the script that makes it, the toolchain's version, the flags), and holds that
# text in .cache-key, written last: an entry without it, or with another key in it, is made
# afresh. One script makes an entry at a time; whoever uses one holds its lock shared until it
# exits, and an entry of the same kind under another key, replaced, is deleted once nobody holds
# it.
cache_root=${EMBERDASH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/emberdash}

# Opens the entry of a kind (a folder of the cache) for a key: sets cache_dir to its folder and
# cache_made to 1 when it holds what the key names, 0 when the caller must now make it there (the
# folder is then empty), and holds the entry's lock: exclusive until close_cache_entry, which the
# caller calls once the entry is made, shared from then on until the script exits. A run that
# finds another making the entry says so and waits for it.
open_cache_entry() {
    local kind=$1 key=$2 hash
    hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
    mkdir -p "$cache_root/$kind"
    cache_dir="$cache_root/$kind/$hash"
    exec {cache_fd}>>"$cache_dir.lock"
    if ! flock -n -x "$cache_fd"; then
        echo "cache: waiting for another run that uses $cache_dir" >&2
        flock -x "$cache_fd"
    fi
    if [ -f "$cache_dir/.cache-key" ] && [ "$(cat "$cache_dir/.cache-key")" = "$key" ]; then
        cache_made=1
        flock -s "$cache_fd"
        return 0
    fi
    cache_made=0
    rm -rf --one-file-system "$cache_dir"
    mkdir -p "$cache_dir"
    printf '%s' "$key" >"$cache_dir/.cache-key.part"
}

# Marks the open entry made, lets others use it beside this script, and deletes the entries of
# its kind made for other keys that nobody uses now.
close_cache_entry() {
    mv "$cache_dir/.cache-key.part" "$cache_dir/.cache-key"
    flock -s "$cache_fd"
    local kind_dir other fd
    kind_dir=$(dirname "$cache_dir")
    for other in "$kind_dir"/*.lock; do
        other=${other%.lock}
        [ "$other" != "$cache_dir" ] && [ -d "$other" ] || continue
        exec {fd}>>"$other.lock"
        if flock -n -x "$fd"; then
            rm -rf --one-file-system "$other"
        fi
        exec {fd}>&-
    done
}

# Holds a made entry's lock shared until the script exits, for a script that uses an entry
# another script opened (scripts/libraries writes its prefix's path). Fails when the entry is
# gone or unmade: it was replaced between the two.
hold_cache_entry() {
    local dir=$1 fd
    exec {fd}>>"$dir.lock"
    flock -s "$fd"
    [ -f "$dir/.cache-key" ]
}

# The compiler cache (Debian's ccache) for every C and C++ build that CMake configures afresh from
# here on, keyed by ccache itself: compiler, flags and preprocessed source. Paths inside the
# checkout are hashed relative to it, so that another clone of the same sources finds the objects.
# Emscripten's builds go without it: emcc is not a compiler ccache knows. (Emscripten's own cache
# of system libraries needs no keeping: Debian ships it built, and frozen.)
use_compiler_cache() {
    command -v ccache >/dev/null || return 0
    export CCACHE_DIR="$cache_root/ccache" CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-2G}
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
}
no_compiler_cache() {
    unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
}

# The libraries a release links, for a target, built if need be (scripts/libraries): sets prefix
# and holds its entry until the script exits. An entry replaced by another run in between is
# looked for again.
libraries_prefix() {
    local try
    for try in 1 2 3; do
        prefix=$("$root/scripts/libraries" "$1")
        hold_cache_entry "${prefix%/prefix}" && return 0
    done
    echo "the libraries for $1 were replaced by other runs three times over; try again" >&2
    return 1
}
