#!/usr/bin/env bash
# Checks that every #include "..." in src/ and sim/ points to its own folder or to one below it.
#
#   include_graph.sh ROOT LAYER:BELOW,BELOW... ...
#
# ROOT holds src/ and sim/. Each argument names a folder of src/ (or `sim`) and the folders directly
# below it; what lies further down is allowed too. src/main.cpp counts as `app`. A bare include
# ("name.hpp") is to the including file's own folder, or, failing that, to sim/. Every folder of src/
# must have a line in the table, so a new folder cannot slip past. Prints one line per fault; exit 1.
set -u
root=${1:?usage: include_graph.sh ROOT LAYER:BELOW,... ...}
shift
[ -d "$root/src" ] || { echo "include_graph: no src/ under $root" >&2; exit 2; }

declare -A below=()
for entry in "$@"; do
    below[${entry%%:*}]=${entry#*:}
done

# allowed[L]: L and everything below it, space separated.
declare -A allowed=()
reach() {
    local layer=$1 out=" $1 " next d
    local -a todo=($1)
    while [ ${#todo[@]} -gt 0 ]; do
        next=${todo[0]}
        todo=("${todo[@]:1}")
        IFS=, read -ra ds <<<"${below[$next]:-}"
        for d in "${ds[@]}"; do
            [ -z "$d" ] && continue
            case $out in *" $d "*) ;; *) out+="$d "; todo+=("$d") ;; esac
        done
    done
    allowed[$layer]=$out
}
for layer in "${!below[@]}"; do reach "$layer"; done

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

for dir in "$root"/src/*/; do
    name=$(basename "$dir")
    [ -n "${below[$name]+set}" ] || fault "src/$name/: folder has no place in the layer table"
done

checked=0
while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    case $rel in
    src/main.cpp) layer=app ;;
    src/*/*) layer=${rel#src/}; layer=${layer%%/*} ;;
    sim/*) layer=sim ;;
    *) fault "$rel: file outside any layer"; continue ;;
    esac
    [ -n "${allowed[$layer]+set}" ] || continue  # reported above as a folder without a place
    here=$(dirname "$file")
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
        inc=${BASH_REMATCH[1]}
        checked=$((checked + 1))
        if [[ $inc == */* ]]; then
            target=${inc%%/*}
            if [ "$target" = ".." ] || [ "$target" = "." ]; then
                fault "$rel:$lineno: $layer includes \"$inc\": a relative path hides the folder it reaches"
                continue
            fi
            if [ ! -d "$root/src/$target" ]; then
                fault "$rel:$lineno: $layer includes \"$inc\": no folder src/$target"
                continue
            fi
        elif [ -e "$here/$inc" ]; then
            target=$layer
        elif [ -e "$root/sim/$inc" ]; then
            target=sim
        else
            fault "$rel:$lineno: $layer includes \"$inc\": found neither beside it nor in sim/"
            continue
        fi
        case ${allowed[$layer]} in
        *" $target "*) ;;
        *) fault "$rel:$lineno: $layer includes \"$inc\" ($target); $layer may include only:${allowed[$layer]}" ;;
        esac
    done <"$file"
done < <(find "$root/src" "$root/sim" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)

# A pattern that matched nothing would pass every tree.
[ "$checked" -gt 0 ] || fault "no #include lines found under $root: the check saw nothing"
if [ "$faults" -gt 0 ]; then
    echo "include_graph: $faults fault(s) in $checked includes"
    exit 1
fi
echo "include_graph: $checked includes, all pointing down"
