#pragma once

#include <string>

#include "client/Gl.h"

namespace sr::client {

// The GLSL of the two passes: lit meshes, then the 2D layer (UI, overlays, fades).
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

// Compiles and links a program with attributes bound in order ("a0", "a1", ...); 0 with the
// driver's log in `error` on failure.
GLuint buildProgram(const char* vertex, const char* fragment, const char* const* attributes, int attributeCount,
                    std::string& error);

}  // namespace sr::client
