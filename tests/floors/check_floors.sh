#!/bin/sh
# Fails when a file of src/ or apps/ includes from a floor above its own, or from another folder
# of its own floor: each floor builds only on the floors beneath it, so a folder can be read, tested
# and changed knowing only what lies below. A folder with no floor fails too: a new folder takes
# its place here first.
# Usage: check_floors.sh SOURCE_DIR
root="${1:-.}"
cd "$root" || exit 1

# Bottom to top. src/battle/bots and src/battle/combat are part of battle.
floors='
0 platform
1 server
2 profile i18n
3 pilot
4 controls
5 settings tools
6 analytics flight
7 scene
8 battle ui world vr replay
9 content
10 apps
'

# A part that needs something of a floor above gets it handed down instead: an interface on its
# own floor that the floor above implements (pilot/PilotLink), or a callback.

# Every quoted include of src/ and apps/ as "FILE INCLUDED", FILE relative to src/ (apps as apps/...).
includes=$( { cd src && grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' --include='*.h' --include='*.cpp' . ; } |
            sed -E 's|^\./||; s|:[^"]*"([^"]+)"$| \1|'
            { grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' --include='*.h' --include='*.cpp' apps ; } |
            sed -E 's|:[^"]*"([^"]+)"$| \1|' )

echo "$includes" | awk -v floors="$floors" '
BEGIN {
    n = split(floors, lines, "\n")
    for (i = 1; i <= n; i++) {
        m = split(lines[i], w, " ")
        for (j = 2; j <= m; j++) floor[w[j]] = w[1]
    }
    failed = 0
}
NF == 2 {
    file = $1; included = $2
    split(file, f, "/"); own = f[1]
    split(included, g, "/"); other = g[1]
    if (!(own in floor)) {
        if (!(own in reported)) print file ": the folder " own " has no floor in check_floors.sh"
        reported[own] = 1; failed = 1
        next
    }
    # An include of a file beside it, or of something not rooted at a folder of ours.
    if (!(other in floor) || other == own) next
    if (floor[other] < floor[own]) next
    where = floor[other] == floor[own] ? "from " other ", on its own floor" : "from " other ", a floor above"
    print file ": includes " included " " where
    failed = 1
}
END {
    if (failed) exit 1
    print "floors: every include runs down"
}'
