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
put src/model/table.hpp '#pragma once' '#include "platform/clock.hpp"'
put src/link/line.hpp '#pragma once' '#include "model/table.hpp"'
put src/shell/toolkit.hpp '#pragma once' '#include "link/line.hpp"'
put src/network/search.cpp '#include "shell/toolkit.hpp"' '#include "default_network.hpp"'
put src/setup/family/analog.cpp '#include "setup/family/analog.hpp"' '#include "network/search.hpp"'
put src/setup/family/analog.hpp '#pragma once'
put src/network/search.hpp '#pragma once'
put src/tools/terminal.cpp '#include "link/line.hpp"' '  #  include "setup/family/analog.hpp"'
put src/app/port_choice.cpp '#include "default_network.hpp"' '#include <map>' '#include "tools/terminal.hpp"'
put src/tools/terminal.hpp '#pragma once'
put src/main.cpp '#include "tools/terminal.hpp"' '#include "shell/toolkit.hpp"'
put src/link/repeat.cpp '#include "line.hpp"' '#include "shell/toolkit.hpp"' '#include "../shell/toolkit.hpp"'
put src/extra/piece.cpp '#include "platform/clock.hpp"'
put sim/default_network.hpp '#pragma once' '#include "platform/clock.hpp"'
put sim/module.cpp '#include "default_network.hpp"' '#include "link/line.hpp"' '#include "missing.hpp"'

expected=$(
    cat <<'EOF'
src/extra/: folder has no place in the layer table
sim/module.cpp:2: sim includes "link/line.hpp" (link); sim may include only: sim platform 
sim/module.cpp:3: sim includes "missing.hpp": found neither beside it nor in sim/
src/link/repeat.cpp:2: link includes "shell/toolkit.hpp" (shell); link may include only: link model platform 
src/link/repeat.cpp:3: link includes "../shell/toolkit.hpp": a relative path hides the folder it reaches
src/network/search.cpp:2: network includes "default_network.hpp" (sim); network may include only: network shell settings link model platform 
src/tools/terminal.cpp:2: tools includes "setup/family/analog.hpp" (setup); tools may include only: tools network shell settings link model platform 
include_graph: 7 fault(s) in 20 includes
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
put src/network/search.cpp '#include "shell/toolkit.hpp"'
put src/link/repeat.cpp '#include "line.hpp"'
put src/tools/terminal.cpp '#include "link/line.hpp"'
put sim/module.cpp '#include "default_network.hpp"' '#include "platform/clock.hpp"'
actual=$(bash "$check" "$tree" "$@")
status=$?
[ "$status" -eq 0 ] || { echo "clean tree: exit status $status, expected 0"; echo "$actual"; fail=1; }
[ "$actual" = "include_graph: 15 includes, all pointing down" ] || { echo "clean tree: $actual"; fail=1; }
[ "$fail" -eq 0 ] && echo "include_graph: every planted fault named, clean tree passes"
exit "$fail"
