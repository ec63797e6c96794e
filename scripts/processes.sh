# Shared by the scripts that start work of their own in the background. Source it; it defines
# functions only.

# Every process below one, one pid a line, read from /proc at once (a minimal system has no
# pgrep). Each process's pid is its folder's name, and its parent the second field after its
# command's name, which stands in parentheses and may hold anything, a space, a parenthesis or a
# newline among it: the fields are read after the record's last parenthesis, so that no name can
# pass for a process of its own. A script that ends what this lists must never meet a pid that is
# not its own.
descendants_of() {
    local -A children=()
    local stat pid record fields
    for stat in /proc/[0-9]*/stat; do
        # The record whole, newlines and all; a process that has ended meanwhile is passed over.
        record=
        IFS= read -r -d '' record 2>/dev/null <"$stat" || [ -n "$record" ] || continue
        pid=${stat#/proc/}
        pid=${pid%/stat}
        fields=${record##*)}
        read -r _ fields _ <<<"$fields"
        children[$fields]+=" $pid"
    done
    local queue=("$1") first=0
    local -A seen=(["$1"]=1)
    while [ "$first" -lt ${#queue[@]} ]; do
        for pid in ${children[${queue[$first]}]:-}; do
            [ -z "${seen[$pid]:-}" ] || continue
            seen[$pid]=1
            queue+=("$pid")
            echo "$pid"
        done
        first=$((first + 1))
    done
}

# Ends every process below one with SIGTERM, all of them listed before any is ended, so that none
# slips away to init as its parent ends; twice, for what was being started the first time.
end_descendants() {
    local pid
    for _ in 1 2; do
        for pid in $(descendants_of "$1"); do
            kill -TERM "$pid" 2>/dev/null || true
        done
    done
}
