/*
 * Holds the GLSL sources of the mesh and 2D passes and turns a vertex and fragment pair into a
 * linked program. buildProgram() compiles both stages through compile(), fixes the attribute
 * locations, then links. A failure at any step frees what was created so far and comes back as 0
 * with the reason in `error`.
 */
#include "client/Shaders.h"

namespace sr::client {

using namespace gl;

// vDepth is the view-space z, which the fragment shader takes as the distance in front of the
// camera.
const char* const kMeshVertexShader = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vNormal;
out float vDepth;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    // Non-uniform scales: the inverse transpose keeps normals perpendicular to the surface.
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vDepth = (uView * world).z;
    gl_Position = uViewProjection * world;
}
)";

// uLightDirection points the way the light travels, hence the minus. A face turned straight away
// from the sun still gets 0.35 of its colour. Fog grows exponentially: density 0.02 at depth 50
// gives 1 - exp(-1), about 0.63 fog.
const char* const kMeshFragmentShader = R"(#version 330 core
in vec3 vNormal;
in float vDepth;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    // Two-sided: quads and the inside of rooms are lit from whichever side faces the sun.
    float lambert = abs(dot(n, -uLightDirection));
    float facing = dot(n, -uLightDirection) >= 0.0 ? 1.0 : 0.35;
    vec3 lit = uColor.rgb * (uAmbient + uLightColor * lambert * facing);
    float fog = 1.0 - exp(-uFogDensity * max(vDepth, 0.0));
    fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), uColor.a);
}
)";

const char* const kUiVertexShader = R"(#version 330 core
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uRgba;
out vec4 fragColor;
void main() {
    // The glyph atlas keeps coverage in its one channel; a sprite is a colour image tinted.
    vec4 t = texture(uAtlas, vUv);
    fragColor = uRgba == 1 ? vColor * t : vColor * vec4(1.0, 1.0, 1.0, t.r);
}
)";

namespace {

// Returns a shader the caller must delete, or 0 after deleting it here. A driver log longer than
// the buffer is cut.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint buildProgram(const char* vertex, const char* fragment, const char* const* attributes, int attributeCount,
                    std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect at link time, so they must be bound before glLinkProgram.
    for (int i = 0; i < attributeCount; ++i) glBindAttribLocation(p, static_cast<GLuint>(i), attributes[i]);
    glLinkProgram(p);
    // The attached shaders are only marked here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace sr::client
