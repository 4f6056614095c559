#pragma once

#include <string_view>

namespace sr::client {

// The Settings screen's video preset. Each step down halves what costs most on a software
// renderer (shadow texels, lights shaded per pixel, samples), so a machine without a GPU still
// holds its frame rate at Low.
enum class QualityPreset { Low, Medium, High, Ultra };

struct RenderQuality {
    int shadowMapSize = 1024;      // texels on a side of each shadow map; 0 turns shadows off
    int maxShadowedLights = 2;     // spot lights (and the sun) given a shadow map each frame
    int maxLightsPerObject = 4;    // point and spot lights shaded on one object, nearest first
    int msaaSamples = 0;           // 0 or 1 = none
    bool ambientOcclusion = true;  // contact darkening where objects meet floors and walls
    float anisotropy = 4;          // texture filtering at grazing angles (1 = off)
};

RenderQuality qualityFor(QualityPreset preset);
const char* qualityPresetName(QualityPreset preset);  // "Low", "Medium", "High", "Ultra"
bool qualityPresetFromName(std::string_view name, QualityPreset& out);

// What the last drawn frame cost, for --frame-time: CPU milliseconds spent preparing the frame
// (culling, sorting, building the instance and light lists) and submitting it (GL calls), GPU
// milliseconds per pass from timer queries where the driver has them (negative when not), and
// the work sent.
struct RenderTimings {
    double cpuCullMs = 0;
    double cpuSubmitMs = 0;
    double gpuShadowMs = -1;
    double gpuOpaqueMs = -1;
    double gpuTransparentMs = -1;
    double gpuPostMs = -1;
    int drawCalls = 0;
    long long triangles = 0;
    int lights = 0;            // lights in view this frame
    int shadowMaps = 0;        // shadow maps rendered this frame
    double lastPrepareMs = 0;  // loading the last scene's models and textures onto the GPU
};

}  // namespace sr::client
