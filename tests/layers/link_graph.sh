#!/usr/bin/env bash
# Checks that no layer's library calls into a layer above it, even through a declaration of its own
# that dodges the include check.
#
#   link_graph.sh LAYER:BELOW,... ... -- LAYER=LIBRARY.a ...
#
# The table is the one of include_graph.sh. A symbol a library leaves undefined must be defined in
# that library, in one below it, or in none of them (the C++ library, ncurses, libcups...).
set -u
declare -A below=() lib=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    below[${1%%:*}]=${1#*:}
    shift
done
[ "${1:-}" = -- ] && shift
for entry in "$@"; do lib[${entry%%=*}]=${entry#*=}; done
[ ${#lib[@]} -gt 0 ] || { echo "link_graph: no libraries given" >&2; exit 2; }

# reach LAYER: the layer and everything below it.
reach() {
    local out=" $1 " next d
    local -a todo=($1) ds
    while [ ${#todo[@]} -gt 0 ]; do
        next=${todo[0]}
        todo=("${todo[@]:1}")
        IFS=, read -ra ds <<<"${below[$next]:-}"
        for d in "${ds[@]}"; do
            [ -n "$d" ] || continue
            case $out in *" $d "*) ;; *) out+="$d "; todo+=("$d") ;; esac
        done
    done
    echo "$out"
}

{
    for layer in "${!lib[@]}"; do
        echo "allow $layer $(reach "$layer")"
        nm -P --defined-only "${lib[$layer]}" | awk -v l="$layer" 'NF >= 2 && $2 ~ /^[TtDdBbRrVvWwu]$/ && $1 !~ /:$/ {print "def", l, $1}'
        nm -P -u "${lib[$layer]}" | awk -v l="$layer" 'NF >= 2 && $2 ~ /^[Uw]$/ {print "use", l, $1}'
    done
} | awk '
    $1 == "allow" { for (i = 3; i <= NF; i++) ok[$2, $i] = 1; next }
    $1 == "def"   { if (!(($3, $2) in owner)) { owner[$3, $2] = 1; owners[$3] = owners[$3] " " $2 } next }
    $1 == "use"   { if (!(($2, $3) in seen)) { seen[$2, $3] = 1; uses[++n] = $2 " " $3 } }
    END {
        faults = 0
        # Parsing that found nothing would pass every build.
        if (n == 0 || length(owners) == 0) { print "link_graph: no symbols read from the libraries"; exit 1 }
        for (i = 1; i <= n; i++) {
            split(uses[i], u, " ")
            if (!(u[2] in owners)) continue
            if ((u[2], u[1]) in owner) continue
            m = split(owners[u[2]], os, " ")
            good = 0
            for (j = 1; j <= m; j++) if ((u[1], os[j]) in ok) good = 1
            if (!good) { print u[1] " uses " u[2] " from" owners[u[2]]; faults++ }
        }
        if (faults) { print "link_graph: " faults " call(s) into a layer above"; exit 1 }
        print "link_graph: " n " symbols taken from outside, none from a layer above"
    }'
