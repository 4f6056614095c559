/*
 * Holds the GLSL for a frame's passes as strings and turns a vertex and fragment pair into a
 * linked program. The data runs from the depth pass to occlusion, its blur, the lit pass that
 * reads it, and then tone mapping; the UI pair draws 2D quads from an atlas. Only the two UI
 * shaders carry their own #version line. The others need a prefix joined on before buildProgram
 * gets them: a version, the mesh inputs for the lit and depth vertex shaders, and SHADOW_LAYERS
 * and MAX_LIGHTS for the lit fragment shader.
 */
#include "client/Shaders.h"

namespace sr::client {

using namespace gl;

// What every model and primitive vertex brings, and its instance's: the lit and the depth programs
// read the same vertex arrays.
const char* const kMeshVertexInputs = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aTangent;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec4 iSize;
in vec4 iTint;
in uvec4 iLightsA;
in uvec4 iLightsB;
)";

// iModel0 to iModel3 are the columns of the instance's matrix, and iSize.w above 0.5 marks a
// primitive whose UVs are built here instead of read from aUv. With iSize.x = 4 and uTile = 2,
// points one unit apart in aPosition.x on a z-facing wall lie two tiles apart. The tangent set in
// each branch follows the direction in which u grows, so change both together or normal maps light
// from the wrong side. vDepth is view-space z, which grows away from the eye; the fog relies on
// that sign.
const char* const kLitVertexShader = R"(
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform float uTile;
// The depth pass and this one must put every vertex at the very same depth.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv;
out vec4 vTint;
out float vDepth;
flat out uvec4 vLightsA;
flat out uvec4 vLightsB;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    vec3 t = aTangent.xyz;
    float handedness = aTangent.w;
    vec2 uv = aUv;
    if (iSize.w > 0.5) {
        // A primitive is laid out by its size: each face takes the texture along its two axes in
        // metres, picture upright on walls, so every wall of a room shows the same grain.
        vec3 p = aPosition * iSize.xyz;
        vec3 a = abs(aNormal);
        if (a.x >= a.y && a.x >= a.z) {
            uv = vec2(-sign(aNormal.x) * p.z, p.y);
            t = vec3(0.0, 0.0, -sign(aNormal.x));
        } else if (a.y >= a.z) {
            uv = vec2(p.x, -sign(aNormal.y) * p.z);
            t = vec3(1.0, 0.0, 0.0);
        } else {
            uv = vec2(sign(aNormal.z) * p.x, p.y);
            t = vec3(sign(aNormal.z), 0.0, 0.0);
        }
        uv.y = -uv.y;
        handedness = 1.0;
    }
    vUv = uv / uTile;
    // Non-uniform scales: the inverse transpose keeps normals perpendicular to the surface.
    vNormal = transpose(inverse(m)) * aNormal;
    vTangent = vec4(m * t, handedness);
    vWorld = world.xyz;
    vTint = iTint;
    vDepth = (uView * world).z;
    vLightsA = iLightsA;
    vLightsB = iLightsB;
    gl_Position = uViewProjection * world;
}
)";

// Each instance names up to eight lights by index, and 255 ends the list, so indices must be
// packed without gaps. uShadowMatrices must map straight to 0..1, since shadowAt does no
// remapping; points outside the map count as lit. Shadow lookups step 0.04 along the geometric
// normal, not the mapped one, to keep a surface from shadowing itself. falloff reaches exactly
// zero at the range: for range 10, distance 2 gives about 0.997 / 2 = 0.498, and distance 10 gives
// 0. Occlusion darkens only the ambient term, never the sun or lamps.
const char* const kLitFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv;
in vec4 vTint;
in float vDepth;
flat in uvec4 vLightsA;
flat in uvec4 vLightsB;
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughnessMap;
uniform sampler2DArrayShadow uShadowMaps;
uniform sampler2D uAo;
uniform vec4 uMaterialTint;
uniform vec3 uEmissive;
uniform vec2 uSurface;  // roughness, metallic
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform int uSunShadow;  // shadow layer, or -1
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uAoTexel;  // 1 / target width, 1 / target height, 1 when the AO texture is valid
uniform float uShadowTexel;
uniform int uLightCap;
uniform mat4 uShadowMatrices[SHADOW_LAYERS];
layout(std140) uniform LightBlock {
    vec4 uLightPositionRange[MAX_LIGHTS];
    vec4 uLightDirectionCos[MAX_LIGHTS];  // xyz along the beam, w = cosine of the cone's edge
    vec4 uLightColor[MAX_LIGHTS];
    vec4 uLightParams[MAX_LIGHTS];  // x = cosine where the soft edge starts, y = shadow layer, z = 1 for a spot
};
out vec4 fragColor;

float shadowAt(int layer, vec3 world, vec3 n) {
    vec4 c = uShadowMatrices[layer] * vec4(world + n * 0.04, 1.0);
    c.xyz /= c.w;
    if (c.w <= 0.0 || c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
    // Four hardware-compared bilinear taps: a soft 3x3 texel edge for the price of four.
    float d = uShadowTexel * 0.75;
    float s = texture(uShadowMaps, vec4(c.x - d, c.y - d, float(layer), c.z));
    s += texture(uShadowMaps, vec4(c.x + d, c.y - d, float(layer), c.z));
    s += texture(uShadowMaps, vec4(c.x - d, c.y + d, float(layer), c.z));
    s += texture(uShadowMaps, vec4(c.x + d, c.y + d, float(layer), c.z));
    return s * 0.25;
}

// GGX highlight with Schlick's Fresnel and a cheap visibility term; the diffuse part is plain
// Lambert, so a light of colour 1 on white at normal incidence gives 1.
vec3 shade(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffuse, vec3 f0, float rough) {
    float ndl = dot(n, l);
    if (ndl <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float ndh = max(dot(n, h), 0.0);
    float vdh = max(dot(v, h), 0.0);
    float a = rough * rough;
    float a2 = a * a;
    float q = ndh * ndh * (a2 - 1.0) + 1.0;
    float dist = a2 / (q * q);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vdh, 5.0);
    vec3 specular = fresnel * (dist * 0.25 / max(vdh * vdh, 0.1));
    return (diffuse + specular) * radiance * ndl;
}

float falloff(float d, float range) {
    float x = d / range;
    float w = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    return w * w / (1.0 + d * d * 0.25);
}

void main() {
    vec4 albedo = vTint * uMaterialTint;
    float rough = uSurface.x;
    vec3 geo = normalize(vNormal);
    // Two-sided: quads and the inside of rooms are lit on whichever side faces the eye.
    if (!gl_FrontFacing) geo = -geo;
    vec3 n = geo;
#ifdef TEXTURED
    albedo *= texture(uAlbedo, vUv);
    rough *= texture(uRoughnessMap, vUv).r;
    vec3 tn = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    vec3 t = vTangent.xyz - geo * dot(geo, vTangent.xyz);
    float tl = dot(t, t);
    if (tl > 1e-8) {
        t *= inversesqrt(tl);
        vec3 b = cross(geo, t) * vTangent.w;
        n = normalize(t * tn.x + b * tn.y + geo * max(tn.z, 0.05));
    }
#endif
    rough = clamp(rough, 0.05, 1.0);
    float metal = uSurface.y;
    vec3 diffuse = albedo.rgb * (1.0 - metal);
    vec3 f0 = mix(vec3(0.04), albedo.rgb, metal);
    vec3 v = normalize(uCameraPosition - vWorld);

    vec3 color = vec3(0.0);
    if (uSunColor.r + uSunColor.g + uSunColor.b > 0.0) {
        float s = uSunShadow >= 0 ? shadowAt(uSunShadow, vWorld, geo) : 1.0;
        if (s > 0.0) color += shade(n, v, uSunDirection, uSunColor * s, diffuse, f0, rough);
    }
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCap) break;
        uint index = i < 4 ? vLightsA[i] : vLightsB[i - 4];
        if (index == 255u) break;
        int k = int(index);
        vec3 toLight = uLightPositionRange[k].xyz - vWorld;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float power = falloff(d, uLightPositionRange[k].w);
        vec4 params = uLightParams[k];
        if (params.z > 0.5) power *= smoothstep(uLightDirectionCos[k].w, params.x, dot(-l, uLightDirectionCos[k].xyz));
        if (power <= 0.0) continue;
        if (params.y >= 0.0) power *= shadowAt(int(params.y), vWorld, geo);
        color += shade(n, v, l, uLightColor[k].rgb * power, diffuse, f0, rough);
    }
    // The room's bounce light from above and below, darkened where the frame's occlusion says a
    // corner or a piece of furniture shuts it out.
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float ao = uAoTexel.z > 0.5 ? texture(uAo, gl_FragCoord.xy * uAoTexel.xy).r : 1.0;
    float nv = max(dot(n, v), 0.0);
    vec3 envSpec = (f0 + (1.0 - f0) * pow(1.0 - nv, 5.0)) * (1.0 - rough) * 0.6;
    color += ambient * (diffuse + envSpec) * ao;
    color += uEmissive;
    float fog = 1.0 - exp(-uFogDensity * max(vDepth, 0.0));
    fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), albedo.a);
}
)";

// The position is computed with the same expressions as in kLitVertexShader, which invariant needs
// to give identical depths. Change the transform in one and the other must follow, or surfaces
// flicker or vanish when the lit pass tests against this depth.
const char* const kDepthVertexShader = R"(
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// The colour is a constant because the pass is run for its depth, which comes from rasterisation
// and is not altered here.
const char* const kDepthFragmentShader = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Builds one triangle from gl_VertexID alone, so it needs no vertex attributes, just a draw of
// three vertices. IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), placed at (-1,-1), (3,-1) and
// (-1,3). The part inside the screen has vUv running from 0 to 1, with no diagonal seam as two
// triangles would have.
const char* const kFullscreenVertexShader = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rebuilds view-space positions from depth, so both projection uniforms must match the pass that
// wrote uDepth. The normal comes from screen derivatives and is flipped to face the eye; pixels at
// the far plane count as open. Eight samples spread from 0.35 to 1 times their kernel length, and
// one is blocked when the scene lies more than 0.03 nearer than it. A blocker further than uRadius
// in depth fades out, so a distant foreground object casts no dark halo: radius 0.5 and a gap of 2
// give weight 0.156. Five full blockers leave 1 - 5/8 * 1.2 = 0.25.
const char* const kAoFragmentShader = R"(
in vec2 vUv;
uniform sampler2D uDepth;
uniform mat4 uProjection;
uniform mat4 uInverseProjection;
uniform float uRadius;
out vec4 fragColor;
vec3 viewAt(vec2 uv) {
    float d = texture(uDepth, uv).r;
    vec4 p = uInverseProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}
void main() {
    if (texture(uDepth, vUv).r >= 1.0) {
        fragColor = vec4(1.0);
        return;
    }
    vec3 p = viewAt(vUv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    if (dot(n, p) > 0.0) n = -n;
    // A per-pixel turn of the sample pattern; the blur after it hides the pattern's noise.
    float turn = fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    vec3 r = vec3(cos(turn), sin(turn), 0.3);
    vec3 t = normalize(r - n * dot(r, n));
    vec3 b = cross(n, t);
    const vec3 kernel[8] = vec3[8](vec3(0.54, 0.12, 0.28), vec3(-0.38, 0.41, 0.22), vec3(0.09, -0.63, 0.35),
                                   vec3(-0.21, -0.18, 0.52), vec3(0.71, -0.33, 0.46), vec3(-0.66, 0.05, 0.61),
                                   vec3(0.18, 0.77, 0.39), vec3(-0.12, -0.25, 0.93));
    float occlusion = 0.0;
    for (int i = 0; i < 8; ++i) {
        vec3 k = kernel[i] * (0.35 + 0.65 * float(i) / 7.0);
        vec3 s = p + (t * k.x + b * k.y + n * k.z) * uRadius;
        vec4 c = uProjection * vec4(s, 1.0);
        vec2 uv = c.xy / c.w * 0.5 + 0.5;
        float sceneZ = viewAt(uv).z;
        float near = smoothstep(0.0, 1.0, uRadius / max(abs(p.z - sceneZ), 1e-4));
        occlusion += (sceneZ < s.z - 0.03 ? 1.0 : 0.0) * near;
    }
    fragColor = vec4(vec3(clamp(1.0 - occlusion / 8.0 * 1.2, 0.0, 1.0)), 1.0);
}
)";

// Evens out the noise from the turned sample pattern in kAoFragmentShader. The weights sum to 1,
// so flat areas keep their value, and reading red is enough because that shader writes the same
// value to all three channels.
const char* const kAoBlurFragmentShader = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    // Bilinear taps between texels: sixteen texels in four lookups.
    float s = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).r;
    s += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).r;
    s += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).r;
    s += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).r;
    fragColor = vec4(vec3(s * 0.25), 1.0);
}
)";

// Exposure scales linear light before the curve, and sRGB encoding comes last; a target that also
// encodes to sRGB would brighten the picture twice. A scaled value of 1 becomes 2.54 / 3.16 =
// 0.804 after the curve and about 0.908 once encoded. The noise is added after encoding, where one
// 8-bit step is 1/255.
const char* const kToneMapFragmentShader = R"(
in vec2 vUv;
uniform sampler2D uHdr;
uniform float uExposure;
out vec4 fragColor;
vec3 filmic(vec3 x) {
    // A fit of the ACES film curve: soft highlights, rich mid-tones.
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
vec3 encodeSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    vec3 c = encodeSrgb(filmic(texture(uHdr, vUv).rgb * uExposure));
    // Half a step of noise keeps dark gradients (fog, falloff) from banding.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColor = vec4(c + noise / 255.0, 1.0);
}
)";

// Maps (0,0) to the bottom-left corner and uScreen to the top-right, so positions and uScreen must
// share units: with 1280x720, (640,360) lands in the centre.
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

// For glyphs the coverage scales alpha alone: a colour with alpha 0.8 at coverage 0.5 comes out at
// 0.4. uRgba is a uniform, so glyphs and sprites cannot share one draw call.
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

// Returns a shader the caller must delete, or 0 with the driver's message in error. On success
// error is left as it was.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    // A null length array means the source is read up to its terminating zero, so any prefix must
    // already be joined into this one string.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it is a valid empty string even if the driver writes nothing; longer
        // logs are cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Gives attributes[i] location i, so programs built with the same list can share vertex arrays.
// The caller owns the returned program; judge failure by a result of 0, not by error, which
// success does not clear. A GL context must be current.
GLuint buildProgram(const char* vertex, const char* fragment, const char* const* attributes, int attributeCount,
                    std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // Nothing is attached yet, so the vertex shader has to be freed here by hand.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect only at link time, so this must come before glLinkProgram. Names a
    // shader does not use are ignored, which lets the depth program take the lit program's full
    // list.
    for (int i = 0; i < attributeCount; ++i) glBindAttribLocation(p, static_cast<GLuint>(i), attributes[i]);
    glLinkProgram(p);
    // Attached shaders are only flagged here and go away with the program, so deleting it on a
    // failed link frees them too.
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
