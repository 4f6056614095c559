#pragma once

#include <string>

#include "client/Gl.h"

namespace sr::client {

// The most shadow maps one frame draws (spot lights and the sun), layers of one depth array.
constexpr int kMaxShadowLayers = 5;

// The GLSL of the passes. The lit program is written once and built twice: with
// "#define TEXTURED" for materials with maps, without for flat colours (no texture lookups).
// The world's sources start after the #version line, which buildProgram's caller puts first.
extern const char* const kMeshVertexInputs;  // prepended to the two vertex shaders below
extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
extern const char* const kDepthVertexShader;  // shadow maps and the ambient-occlusion depth
extern const char* const kDepthFragmentShader;
extern const char* const kFullscreenVertexShader;  // one triangle covering the target
extern const char* const kAoFragmentShader;
extern const char* const kAoBlurFragmentShader;
extern const char* const kToneMapFragmentShader;
// The 2D layer (UI, overlays, fades); complete sources.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

// Compiles and links a program with attributes bound in order ("a0", "a1", ...); 0 with the
// driver's log in `error` on failure.
GLuint buildProgram(const char* vertex, const char* fragment, const char* const* attributes, int attributeCount,
                    std::string& error);

}  // namespace sr::client
