#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::pathmover {

// A preset path: world positions visited in order at a constant speed.
//
// content/paths/NAME.json:
//   {"points": [[0, 0, 0], [4, 0, 0], [4, 0, 6]], "speed": 1.5, "mode": "once", "face": true}
// "points" (at least one) is required; "speed" (metres per second, above 0), "mode" ("once":
// stop at the last point; "loop": go on from the last point back to the first) and "face"
// (turn about the vertical axis to look along the way) are optional.
struct PathData {
    std::vector<glm::vec3> points;
    float speed = 1;
    bool loop = false;
    bool face = true;
};

// Reads a path from JSON that was already parsed. Fields the document leaves out keep what `out`
// had. On an error `out` is unchanged and `error` is "LABEL: place: what is wrong".
bool parsePath(const nlohmann::json& doc, const std::string& label, PathData& out, std::string& error);
// content/paths/NAME.json under `contentDir`, labelled "paths/NAME.json".
bool loadPathFile(const std::filesystem::path& contentDir, const std::string& name, PathData& out, std::string& error);

// Moves its object along a path when asked. The path comes from `path` (a content file) or, with
// no file named, from the inline `points`, `speed`, `mode` and `faceAlongPath`. A bad path file is
// logged when the object wakes, naming the file and the place, and the object then never moves.
//
// `StartMoving` sets off from where the object stands towards the first point (or goes on from
// where `StopMoving` halted it; after a "once" path has finished it starts over). Moving takes
// game time in frame updates, so a frozen or paused game holds the object where it is. At the
// end of a "once" path the object stands on the last point, `finished` is set and the message
// `endMessage` (when set) goes to its object, with no receiver needed.
class PathMover final : public Component {
public:
    static void reflect(Reflection<PathMover>& r);

    std::string path;  // content/paths/NAME.json; empty: the inline path below
    std::vector<glm::vec3> points;
    float speed = 1;            // metres per second
    std::string mode = "once";  // "once" or "loop"
    bool faceAlongPath = true;
    bool moveOnStart = false;
    std::string endMessage;
    bool finished = false;

    bool moving() const { return moving_; }
    int nextPoint() const { return next_; }
    const PathData& data() const { return data_; }
    bool valid() const { return valid_; }

    void StartMoving();
    void StopMoving();

    void awake() override;
    void start() override;
    void update() override;

private:
    bool prepare();
    void arrive();

    PathData data_;
    bool valid_ = false;
    bool prepared_ = false;
    bool moving_ = false;
    int next_ = 0;
};

}  // namespace sr::pathmover
