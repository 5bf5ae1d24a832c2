#!/usr/bin/env bash
# The include-graph check over a small tree: it must name every wrong include, and pass the right ones.
#
#   include_graph_faults.sh CHECK_SCRIPT LAYER:BELOW,... ...
set -u
check=${1:?usage: include_graph_faults.sh CHECK_SCRIPT LAYER:BELOW,... ...}
shift
tree=$(mktemp -d "${TMPDIR:-/tmp}/tavo-layers.XXXXXX")
trap 'rm -rf "$tree"' EXIT

# put FILE LINE...: a source file of the tree.
put() {
    local file=$tree/$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}
put src/platform/clock.hpp '#pragma once'
put src/shell/toolkit.hpp '#pragma once' '#include "platform/clock.hpp"'
put src/link/line.hpp '#pragma once' '#include "shell/toolkit.hpp"'
put src/network/search.cpp '#include "link/line.hpp"' '#include "default_network.hpp"'
put src/setup/family/analog.cpp '#include "setup/family/analog.hpp"' '#include "network/search.hpp"'
put src/setup/family/analog.hpp '#pragma once'
put src/network/search.hpp '#pragma once'
put src/tools/terminal.cpp '#include "link/line.hpp"' '  #  include "setup/family/analog.hpp"'
put src/app/port_choice.cpp '#include "default_network.hpp"' '#include <map>' '#include "tools/terminal.hpp"'
put src/tools/terminal.hpp '#pragma once'
put src/main.cpp '#include "tools/terminal.hpp"' '#include "shell/toolkit.hpp"'
put src/shell/menu.cpp '#include "toolkit.hpp"' '#include "link/line.hpp"' '#include "../link/line.hpp"'
put src/extra/piece.cpp '#include "platform/clock.hpp"'
put sim/default_network.hpp '#pragma once' '#include "platform/clock.hpp"'
put sim/module.cpp '#include "default_network.hpp"' '#include "link/line.hpp"' '#include "missing.hpp"'

expected=$(
    cat <<'EOF'
src/extra/: folder has no place in the layer table
sim/module.cpp:2: sim includes "link/line.hpp" (link); sim may include only: sim platform 
sim/module.cpp:3: sim includes "missing.hpp": found neither beside it nor in sim/
src/network/search.cpp:2: network includes "default_network.hpp" (sim); network may include only: network link shell platform 
src/shell/menu.cpp:2: shell includes "link/line.hpp" (link); shell may include only: shell platform 
src/shell/menu.cpp:3: shell includes "../link/line.hpp": a relative path hides the folder it reaches
src/tools/terminal.cpp:2: tools includes "setup/family/analog.hpp" (setup); tools may include only: tools network link shell platform 
include_graph: 7 fault(s) in 19 includes
EOF
)
actual=$(bash "$check" "$tree" "$@")
status=$?
fail=0
if [ "$actual" != "$expected" ]; then
    echo "the check's report differs from the faults planted in the tree:"
    diff <(echo "$expected") <(echo "$actual")
    fail=1
fi
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; fail=1; }

# The same tree with the faults taken out passes.
rm -rf "$tree/src/extra"
put src/network/search.cpp '#include "link/line.hpp"'
put src/shell/menu.cpp '#include "toolkit.hpp"'
put src/tools/terminal.cpp '#include "link/line.hpp"'
put sim/module.cpp '#include "default_network.hpp"' '#include "platform/clock.hpp"'
actual=$(bash "$check" "$tree" "$@")
status=$?
[ "$status" -eq 0 ] || { echo "clean tree: exit status $status, expected 0"; echo "$actual"; fail=1; }
[ "$actual" = "include_graph: 14 includes, all pointing down" ] || { echo "clean tree: $actual"; fail=1; }
[ "$fail" -eq 0 ] && echo "include_graph: every planted fault named, clean tree passes"
exit "$fail"
