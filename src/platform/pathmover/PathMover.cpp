/*
 * Turns a JSON file or a component's inline fields into PathData and moves the object along it
 * frame by frame. awake() resolves the path through prepare(); StartMoving() resolves inline
 * values again and sets moving_. From then on update() spends speed times frame time along the
 * segments and calls arrive() at each point reached. next_ holds the progress between frames, and
 * valid_ gates both starting and moving.
 */
#include "platform/pathmover/PathMover.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace sr::pathmover {

namespace {

using Json = nlohmann::json;

// Closer than this, a point counts as reached: float steps never land exactly on it.
constexpr float kArriveEpsilonM = 1e-5f;

// On failure `out` may already hold some coordinates; parsePath() passes a slot of its working
// copy, so a half-read point never reaches its caller.
bool readPoint(const Json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;  // past a float's range
    }
    return true;
}

// The comma expression sets `loop` and then yields true, so the result tells whether the word was
// known. An unknown word leaves `loop` as it was.
bool parseMode(const std::string& mode, bool& loop) {
    if (mode == "once") return loop = false, true;
    if (mode == "loop") return loop = true, true;
    return false;
}

}  // namespace

bool parsePath(const Json& doc, const std::string& label, PathData& out, std::string& error) {
    // Returns false so that a caller can report and leave in one statement. With label
    // "paths/a.json" and place "speed" the text starts "paths/a.json: speed: "; an empty place
    // drops its own colon.
    auto fail = [&](const std::string& place, const std::string& message) {
        error = label + ": " + place + (place.empty() ? "" : ": ") + message;
        return false;
    };
    if (!doc.is_object()) {
        return fail("", "expected an object {\"points\": [[x, y, z], ...]}, got " + describeJson(doc));
    }
    // All edits go to a copy seeded from `out`: keys left out keep their earlier values, and a
    // failure halfway through leaves `out` untouched.
    PathData next = out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "points") {
            if (!v.is_array() || v.empty()) {
                return fail(key, "expected a list of at least one [x, y, z], got " + describeJson(v));
            }
            next.points.assign(v.size(), glm::vec3(0));
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!readPoint(v[i], next.points[i])) {
                    return fail(key + "[" + std::to_string(i) + "]", "expected [x, y, z], got " + describeJson(v[i]));
                }
            }
        } else if (key == "speed") {
            // The test is made on the float that will be stored, not on the JSON double: 1e-50 is
            // above 0 as a double but becomes 0 as a float and is refused.
            if (!v.is_number() || !(v.get<float>() > 0) || !std::isfinite(v.get<float>())) {
                return fail(key, "expected a number of metres per second above 0, got " + describeJson(v));
            }
            next.speed = v.get<float>();
        } else if (key == "mode") {
            if (!v.is_string() || !parseMode(v.get<std::string>(), next.loop)) {
                return fail(key, "expected \"once\" or \"loop\", got " + describeJson(v));
            }
        } else if (key == "face") {
            if (!v.is_boolean()) return fail(key, "expected true or false, got " + describeJson(v));
            next.face = v.get<bool>();
        } else {
            // An unknown key is an error, so a misspelt "sped" is reported instead of quietly
            // leaving the speed at its earlier value.
            return fail(key, "unknown key (points, speed, mode, face)");
        }
    }
    // Asks the document rather than next.points, which may hold points copied from `out`.
    if (!doc.contains("points")) return fail("", "a path needs \"points\"");
    out = std::move(next);
    return true;
}

bool loadPathFile(const std::filesystem::path& contentDir, const std::string& name, PathData& out, std::string& error) {
    const std::string label = "paths/" + name + ".json";
    const std::filesystem::path file = contentDir / "paths" / (name + ".json");
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be queried is reported like a
    // missing file.
    if (!std::filesystem::exists(file, ec)) {
        error = label + ": no such path file";
        return false;
    }
    Json doc;
    if (!readContentJson(file, label, doc, error)) return false;
    return parsePath(doc, label, out, error);
}

void PathMover::reflect(Reflection<PathMover>& r) {
    r.field("path", &PathMover::path);
    r.field("points", &PathMover::points);
    r.field("speed", &PathMover::speed);
    r.field("mode", &PathMover::mode);
    r.field("faceAlongPath", &PathMover::faceAlongPath);
    r.field("moveOnStart", &PathMover::moveOnStart);
    r.field("endMessage", &PathMover::endMessage);
    r.field("finished", &PathMover::finished);
    r.readOnly("moving", &PathMover::moving);
    r.readOnly("nextPoint", &PathMover::nextPoint);
    r.op("StartMoving", &PathMover::StartMoving);
    r.op("StopMoving", &PathMover::StopMoving);
}

void PathMover::awake() { prepare(); }

void PathMover::start() {
    if (moveOnStart) StartMoving();
}

// valid_ is cleared first, so each early return leaves the path unusable. data_ is replaced only
// on success and otherwise still holds the previous path.
bool PathMover::prepare() {
    prepared_ = true;
    valid_ = false;
    std::string error;
    PathData data;
    if (!path.empty()) {
        if (!loadPathFile(engine().config().contentDir, path, data, error)) {
            engineLog().error(gameObject().path() + ": PathMover: " + error);
            return false;
        }
    } else {
        data.points = points;
        data.speed = speed;
        data.face = faceAlongPath;
        const std::string place = gameObject().path() + ": PathMover.";
        if (!parseMode(mode, data.loop)) {
            engineLog().error(place + "mode: expected \"once\" or \"loop\", got \"" + mode + "\"");
            return false;
        }
        if (data.points.empty()) {
            engineLog().error(place + "points: the path has no points (or name a file in \"path\")");
            return false;
        }
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // speeds.
        if (!(data.speed > 0)) {
            engineLog().error(place + "speed: expected metres per second above 0, got " + Value(speed).describe());
            return false;
        }
    }
    data_ = std::move(data);
    valid_ = true;
    return true;
}

void PathMover::StartMoving() {
    // Inline values a script or another component set since the object woke count.
    if (path.empty()) prepare();
    // If new inline values turn out bad during a move, the move halts too: prepare() has cleared
    // valid_, which update() checks.
    if (!valid_) {
        engineLog().warning(gameObject().path() + ": PathMover.StartMoving: no usable path; the object stays");
        return;
    }
    // A path given fewer points since the halt starts over too.
    if (finished || next_ >= static_cast<int>(data_.points.size())) {
        finished = false;
        next_ = 0;
    }
    moving_ = true;
}

// next_ is kept, so a later StartMoving() heads for the same point again.
void PathMover::StopMoving() { moving_ = false; }

void PathMover::update() {
    if (!moving_ || !valid_) return;
    Transform& t = transform();
    // Metres to cover this frame: 1.5 m/s over 0.1 s gives 0.15 m.
    float budget = data_.speed * time().deltaTime();
    const int count = static_cast<int>(data_.points.size());
    // Each pass spends the step's distance on one segment; a full lap without progress (all
    // points on one spot) ends the frame.
    for (int guard = 0; guard <= count && moving_; ++guard) {
        const glm::vec3 here = t.position();
        const glm::vec3 target = data_.points[static_cast<std::size_t>(next_)];
        const glm::vec3 way = target - here;
        const float distance = glm::length(way);
        // Height is dropped so the object turns without tilting. A purely vertical segment has no
        // horizontal direction to look along, so the rotation stays as it is.
        if (data_.face && (way.x != 0 || way.z != 0)) t.setRotation(lookRotation({way.x, 0, way.z}));
        if (distance > budget + kArriveEpsilonM) {
            // Moves by a fraction of the remaining way: 0.15 m of a 4 m segment is 0.0375 of
            // `way`. With no game time passing the budget is 0 and the position is not written.
            if (budget > 0) t.setPosition(here + way * (budget / distance));
            return;
        }
        t.setPosition(target);
        // What is left carries on into the next segment within the same frame: a budget of 0.5 m
        // and a point 0.2 m away leave 0.3 m. The arrival tolerance can take it slightly below
        // zero, hence the `<=` test after arrive().
        budget -= distance;
        arrive();
        if (budget <= 0) return;
    }
}

// With three points next_ runs 0, 1, 2. After 2 a loop returns to 0, while a single run ends with
// next_ still at 2 and relies on `finished` to make StartMoving() begin again.
void PathMover::arrive() {
    const int count = static_cast<int>(data_.points.size());
    if (next_ + 1 < count) {
        ++next_;
        return;
    }
    if (data_.loop) {
        next_ = 0;
        return;
    }
    // Both flags are settled before the message goes out: a receiver that calls StartMoving()
    // during the send sees `finished` set, restarts from point 0, and does not have its moving_
    // cleared afterwards.
    moving_ = false;
    finished = true;
    if (!endMessage.empty()) gameObject().sendMessage(endMessage, {}, false);
}

}  // namespace sr::pathmover
