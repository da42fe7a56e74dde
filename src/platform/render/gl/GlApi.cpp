/*
 * Fills the function table by expanding the shared list into one lookup per row, stopping at the
 * first name the platform cannot resolve.
 */
#include "platform/render/gl/GlApi.h"

#include <SDL.h>

namespace qd {

bool GlApi::Load(std::string& error) {
#define QD_GL_LOAD(type, member, name)                             \
    member = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!member) {                                                 \
        error = "OpenGL function " #name " is missing";            \
        return false;                                              \
    }
    // Rows run in list order, so after a failure the members before the named one are already set.
    QD_GL_FUNCTIONS(QD_GL_LOAD)
#undef QD_GL_LOAD
    return true;
}

}  // namespace qd
