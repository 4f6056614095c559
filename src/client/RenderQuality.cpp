/*
 * Maps each video preset to its renderer settings and to its name and back. The name table is
 * indexed by the enum's value, so the two must keep the same order.
 */
#include "client/RenderQuality.h"

#include <array>

namespace sr::client {

namespace {
constexpr std::array<const char*, 4> kPresetNames = {"Low", "Medium", "High", "Ultra"};
}  // namespace

RenderQuality qualityFor(QualityPreset preset) {
    // Each case sets all six fields, so the struct's own defaults survive only for a value outside
    // the enum.
    RenderQuality q;
    switch (preset) {
        case QualityPreset::Low:
            q.shadowMapSize = 0;
            q.maxShadowedLights = 0;
            q.maxLightsPerObject = 2;
            q.msaaSamples = 0;
            q.ambientOcclusion = false;
            q.anisotropy = 1;
            break;
        case QualityPreset::Medium:
            q.shadowMapSize = 512;
            q.maxShadowedLights = 1;
            q.maxLightsPerObject = 4;
            q.msaaSamples = 0;
            q.ambientOcclusion = true;
            // A software renderer pays for anisotropic filtering on every texel it fetches
            // (measured: it doubled the frame of a lit room); graphics cards do not.
            q.anisotropy = 1;
            break;
        case QualityPreset::High:
            q.shadowMapSize = 1024;
            q.maxShadowedLights = 2;
            q.maxLightsPerObject = 6;
            q.msaaSamples = 4;
            q.ambientOcclusion = true;
            q.anisotropy = 4;
            break;
        case QualityPreset::Ultra:
            q.shadowMapSize = 2048;
            q.maxShadowedLights = 4;
            q.maxLightsPerObject = 8;
            q.msaaSamples = 8;
            q.ambientOcclusion = true;
            q.anisotropy = 16;
            break;
    }
    return q;
}

// The value indexes the table unchecked, so it must be one of the four presets.
const char* qualityPresetName(QualityPreset preset) { return kPresetNames[static_cast<std::size_t>(preset)]; }

// The match is exact, case included: "High" is found at index 2 and gives QualityPreset::High,
// while "high" returns false and leaves out as it was.
bool qualityPresetFromName(std::string_view name, QualityPreset& out) {
    for (std::size_t i = 0; i < kPresetNames.size(); ++i) {
        if (name == kPresetNames[i]) {
            out = static_cast<QualityPreset>(i);
            return true;
        }
    }
    return false;
}

}  // namespace sr::client
