#!/bin/sh
# Fails when the program pulls in anything of a display, a sound card or the physics engine,
# whether as a shared library it needs or as code linked into it.
program="$1"
needed=$(readelf -d "$program" | grep NEEDED)
if echo "$needed" | grep -Ei 'SDL|libGL|OpenGL|openal|imgui|Bullet|LinearMath'; then
    echo "$program needs a display, sound or physics library" >&2
    exit 1
fi
if nm -C "$program" | grep -E ' [TtWw] (SDL_|gl[A-Z]|al[A-Z]|alc[A-Z]|ImGui::|bt[A-Z])' | head -5 | grep .; then
    echo "$program carries code of a display, sound or physics library" >&2
    exit 1
fi
echo "$program: core only"
