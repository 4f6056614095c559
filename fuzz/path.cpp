// A path file as the path mover reads one.

#include "FuzzSupport.h"
#include "platform/pathmover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    const std::string label = "paths/Fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(text, label, doc, error)) return 0;
    pathmover::PathData path;
    // On refusal only the error text is examined; path may be partly filled and is not looked at.
    if (!pathmover::parsePath(doc, label, path, error)) {
        if (error.rfind(label, 0) != 0) fuzz::broken("a path error that does not name the file: " + error);
        return 0;
    }
    if (path.points.empty()) fuzz::broken("a path accepted without points");
    // One infinite or NaN coordinate is enough to fail, whichever axis it is on.
    for (const glm::vec3& p : path.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fuzz::broken("a path point that is not finite");
    }
    // Zero and negative speeds fail the second test, and infinity, which would pass it, fails the
    // first.
    if (!std::isfinite(path.speed) || !(path.speed > 0))
        fuzz::broken("a path accepted with speed " + std::to_string(path.speed));
    return 0;
}
