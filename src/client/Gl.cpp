/*
 * Defines the function pointers, null at first, and fills them by name through SDL.
 */
#include "client/Gl.h"

#include <SDL.h>

namespace sr::client::gl {

#define SR_GL_DEFINE(type, name) type name = nullptr;
SR_GL_FUNCTIONS(SR_GL_DEFINE)
#undef SR_GL_DEFINE

bool load(const char** missing) {
#define SR_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name) {                                                 \
        if (missing) *missing = #name;                           \
        return false;                                            \
    }
    // Stops at the first name not found, leaving later pointers null; `missing` may be null.
    SR_GL_FUNCTIONS(SR_GL_LOAD)
#undef SR_GL_LOAD
    return true;
}

}  // namespace sr::client::gl
