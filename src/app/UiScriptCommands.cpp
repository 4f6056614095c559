/*
 * Adds script commands that put fingers on UI elements, move them and lift them, plus one that
 * checks an element's text. The finger commands first cut a trailing "finger N" off their
 * arguments, then resolve the path, and a new press also hit-tests the element's centre before the
 * scene's UiSystem gets a pointer event. Down and drag leave their finger in a record shared
 * between the commands, so a later line can move or lift it; a tap begins and ends within one line
 * and is not recorded. A scene that differs from what the script expects gives Failed, while a
 * line that makes no sense gives Error.
 */
#include "app/UiScriptCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/engine/Button.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "platform/engine/UiSystem.h"

namespace sr::app {

namespace {

using Kind = ScriptToken::Kind;

// Script fingers start above 0, which the desktop client gives the mouse.
constexpr int kFirstScriptFinger = 1;

struct HeldFinger {
    Ref<GameObject> object;
    int fingerId;
    // Screen point last sent for this finger: the next drag starts here and the lift happens here.
    glm::vec2 at;
};

struct Fingers {
    // Holds at most one entry per finger id, but several fingers may rest on one object when the
    // script names them.
    std::vector<HeldFinger> held;

    // Picks the lowest id not held: with 1 and 3 down it gives 2. Finger 0 is used only when a
    // script names it.
    int freeId() const {
        int id = kFirstScriptFinger;
        while (std::any_of(held.begin(), held.end(), [&](const HeldFinger& f) { return f.fingerId == id; })) ++id;
        return id;
    }
    // With several fingers on one object, the one put down first is returned. The pointer goes
    // stale once `held` grows or shrinks.
    HeldFinger* on(const GameObject* go) {
        for (HeldFinger& f : held) {
            if (f.object.get() == go) return &f;
        }
        return nullptr;
    }
    HeldFinger* byId(int fingerId) {
        for (HeldFinger& f : held) {
            if (f.fingerId == fingerId) return &f;
        }
        return nullptr;
    }
    void forget(int fingerId) {
        std::erase_if(held, [&](const HeldFinger& f) { return f.fingerId == fingerId; });
    }
};

UiSystem& ui(ScriptRunner& r) { return r.engine().scene().service<UiSystem>(); }

// Walks up from the hit object, so hitting a child, such as a button's label, counts as hitting
// the element. Hitting its parent does not, and a null hit gives false.
bool isInside(const GameObject* hit, const GameObject& element) {
    for (const GameObject* g = hit; g; g = g->parent()) {
        if (g == &element) return true;
    }
    return false;
}

// Why an element a finger aims at cannot be what it hits, for the failure message.
std::string whyMissed(ScriptRunner& r, const GameObject& go, const glm::vec2& at) {
    if (!go.activeInHierarchy()) return " (" + go.path() + " is hidden)";
    const Screen& screen = r.engine().service<Screen>();
    // The right and bottom edges are outside: on a screen 800 wide, x = 799.5 is on it and x = 800
    // is off.
    if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(screen.width()) ||
        at.y >= static_cast<float>(screen.height())) {
        return " (" + go.path() + " is off the screen)";
    }
    const auto* button = go.getComponent<Button>();
    const auto* slider = go.getComponent<Slider>();
    if ((button && !button->interactable) || (slider && !slider->interactable)) {
        return " (" + go.path() + " is not interactable)";
    }
    return "";
}

ScriptOutcome resolve(ScriptRunner& r, const ScriptToken& token, const std::string& what, Ref<GameObject>& out) {
    std::string error;
    out = r.resolvePath(token, error);
    if (out) return ScriptOutcome::ok();
    // A destroyed object is told apart only by this wording in resolvePath's error. It counts as a
    // failed expectation, any other unresolved path as a line that cannot run, so the two texts
    // must stay in step.
    if (error.find("is destroyed") != std::string::npos) {
        return ScriptOutcome::failed("expected " + what + " " + token.text + ", got destroyed");
    }
    return ScriptOutcome::error(error);
}

// The centre of the element, once the element is known to be what a finger there would hit.
ScriptOutcome aim(ScriptRunner& r, const ScriptToken& token, const std::string& what, Ref<GameObject>& go,
                  glm::vec2& at) {
    if (ScriptOutcome o = resolve(r, token, what, go); o.kind != ScriptOutcome::Kind::Ok) return o;
    const std::optional<Rect> rect = ui(r).elementRectOnScreen(*go);
    if (!rect) return ScriptOutcome::error(go->path() + " is under no Canvas");
    at = rect->center();
    // Testing before any pointer event means a covered element fails the line, naming what lies on
    // top, instead of the press landing on something else.
    GameObject* hit = ui(r).hitTest(at);
    if (isInside(hit, *go)) return ScriptOutcome::ok();
    return ScriptOutcome::failed("expected " + what + " " + go->path() + ", got " +
                                 (hit ? hit->path() : std::string("nothing")) + " on top" + whyMissed(r, *go, at));
}

// Takes a trailing "finger N" off the arguments: `id` is N, or -1 when the line names no finger.
bool takeFinger(std::vector<ScriptToken>& args, int& id, std::string& error) {
    id = -1;
    // Only a bare word counts, so a quoted "finger" stays an ordinary argument. "tap finger 2"
    // loses both tokens here and then fails the caller's argument count.
    if (args.size() < 2 || args[args.size() - 2].kind != Kind::Word || args[args.size() - 2].text != "finger") {
        return true;
    }
    const ScriptToken& n = args.back();
    std::size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(n.text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use: "2x" gives 2 with `used` at 1, short of the
    // length 2, and is refused. Text that is no number, or too large for int, throws and leaves
    // `value` at -1.
    if (n.kind != Kind::Word || used != n.text.size() || value < 0) {
        error = "finger N takes a whole number of 0 or more, got " + n.text;
        return false;
    }
    id = value;
    args.resize(args.size() - 2);
    return true;
}

// Reads argument `i` as a float. The parse error is dropped because the caller answers with its
// usage line; a missing or quoted argument also gives false.
bool number(ScriptRunner& r, const std::vector<ScriptToken>& args, std::size_t i, float& out) {
    std::size_t at = i;
    Value v;
    std::string error;
    return i < args.size() && args[i].kind == Kind::Word && r.parseValue(args, at, v, error) && v.toFloat(out);
}

}  // namespace

void addUiScriptCommands(ScriptRunner& runner) {
    // The lambdas share ownership, so the record outlives this call and carries held fingers from
    // one script line to the next.
    auto fingers = std::make_shared<Fingers>();

    // Press and release go out with no frame stepped between them. The arguments are taken by
    // value because takeFinger shortens them.
    runner.addCommand("tap", [fingers](ScriptRunner& r, std::vector<ScriptToken> args) {
        int named = -1;
        std::string error;
        if (!takeFinger(args, named, error)) return ScriptOutcome::error(error);
        if (args.size() != 1) return ScriptOutcome::error("tap PATH [finger N]");
        if (named >= 0 && fingers->byId(named)) {
            return ScriptOutcome::error("finger " + std::to_string(named) + " is already down");
        }
        Ref<GameObject> go;
        glm::vec2 at;
        if (ScriptOutcome o = aim(r, args[0], "a tap on", go, at); o.kind != ScriptOutcome::Kind::Ok) return o;
        // While finger 1 is held elsewhere, an unnamed tap uses 2, so it doesn't disturb the held
        // one.
        const int id = named >= 0 ? named : fingers->freeId();
        ui(r).pointerDown(at, id);
        ui(r).pointerUp(at, id);
        return ScriptOutcome::ok();
    });

    runner.addCommand("down", [fingers](ScriptRunner& r, std::vector<ScriptToken> args) {
        int named = -1;
        std::string error;
        if (!takeFinger(args, named, error)) return ScriptOutcome::error(error);
        if (args.size() != 1) return ScriptOutcome::error("down PATH [finger N]");
        if (named >= 0 && fingers->byId(named)) {
            return ScriptOutcome::error("finger " + std::to_string(named) + " is already down");
        }
        Ref<GameObject> go;
        glm::vec2 at;
        if (ScriptOutcome o = aim(r, args[0], "a press on", go, at); o.kind != ScriptOutcome::Kind::Ok) return o;
        // A second finger on the same element must be named; without a number the line is refused.
        if (named < 0 && fingers->on(go.get())) {
            return ScriptOutcome::error("a finger is already down on " + go->path());
        }
        const int id = named >= 0 ? named : fingers->freeId();
        fingers->held.push_back({go, id, at});
        ui(r).pointerDown(at, id);
        return ScriptOutcome::ok();
    });

    // Builds the handler behind both `up` and `release`, which differ only in their usage text.
    auto lift = [fingers](const char* usage) {
        return [fingers, usage](ScriptRunner& r, std::vector<ScriptToken> args) {
            int named = -1;
            std::string error;
            if (!takeFinger(args, named, error)) return ScriptOutcome::error(error);
            if (args.size() != 1) return ScriptOutcome::error(usage);
            Ref<GameObject> go;
            // Resolves without aiming, so a finger can be lifted even when something now covers
            // its element.
            if (ScriptOutcome o = resolve(r, args[0], "a finger on", go); o.kind != ScriptOutcome::Kind::Ok) {
                return o;
            }
            const HeldFinger* f = named >= 0 ? fingers->byId(named) : fingers->on(go.get());
            // A named finger resting on another object is reported as not down on this one.
            if (f && f->object.get() != go.get()) f = nullptr;
            if (!f) {
                return ScriptOutcome::error((named >= 0 ? "finger " + std::to_string(named) + " is not down on "
                                                        : std::string("no finger is down on ")) +
                                            go->path() + " (down or drag puts one there)");
            }
            // Copied first, because forget() erases the entry `f` points to.
            const HeldFinger finger = *f;
            fingers->forget(finger.fingerId);
            ui(r).pointerUp(finger.at, finger.fingerId);
            return ScriptOutcome::ok();
        };
    };
    runner.addCommand("up", lift("up PATH [finger N]"));
    runner.addCommand("release", lift("release PATH [finger N]"));

    runner.addCommand("drag", [fingers](ScriptRunner& r, std::vector<ScriptToken> args) {
        float dx = 0, dy = 0, seconds = 0;
        int named = -1;
        std::string error;
        if (!takeFinger(args, named, error)) return ScriptOutcome::error(error);
        if (args.size() < 3 || args.size() > 4 || !number(r, args, 1, dx) || !number(r, args, 2, dy)) {
            return ScriptOutcome::error("drag PATH DX DY [SECONDS] [finger N]");
        }
        if (args.size() == 4 && !r.parseSeconds(args[3], seconds, error)) {
            return ScriptOutcome::error("drag PATH DX DY [SECONDS] [finger N]: " + error);
        }
        Ref<GameObject> go;
        if (ScriptOutcome o = resolve(r, args[0], "a drag on", go); o.kind != ScriptOutcome::Kind::Ok) return o;
        glm::vec2 start;
        int id;
        const HeldFinger* held = named >= 0 ? fingers->byId(named) : fingers->on(go.get());
        // Only a named finger can get here, since on() already matches by object.
        if (held && held->object.get() != go.get()) {
            return ScriptOutcome::error("finger " + std::to_string(named) + " is down on " +
                                        (held->object ? held->object->path() : std::string("a destroyed object")) +
                                        ", not on " + go->path());
        }
        if (const HeldFinger* f = held) {
            // A finger already there (down, or an earlier drag) moves on from where it is.
            id = f->fingerId;
            start = f->at;
        } else {
            if (ScriptOutcome o = aim(r, args[0], "a drag on", go, start); o.kind != ScriptOutcome::Kind::Ok) {
                return o;
            }
            id = named >= 0 ? named : fingers->freeId();
            fingers->held.push_back({go, id, start});
            ui(r).pointerDown(start, id);
            // The landing is a frame of its own, so the joystick sees where the finger began.
            r.stepFrames(1);
            if (!go) return ScriptOutcome::failed("expected a drag on " + args[0].text + ", got destroyed");
        }
        // DX and DY are scaled from the element's canvas to screen pixels: at a scale of 2, a DX
        // of 100 moves the finger 200.
        const glm::vec2 delta = glm::vec2(dx, dy) * ui(r).canvasScaleOf(*go);
        // Half a second at 60 fps makes 30 steps. Without SECONDS the count would be 0, so it is
        // raised to 1, which avoids dividing by zero and still covers the full distance.
        const long steps = std::max(1L, std::lround(seconds * r.fps()));
        for (long i = 1; i <= steps && !r.engine().quitRequested(); ++i) {
            // Measured from `start` rather than added up step by step, so rounding does not build
            // up and the last step uses the whole delta.
            const glm::vec2 at = start + delta * (static_cast<float>(i) / static_cast<float>(steps));
            // The scene may change under the finger between steps; the system is looked up again.
            ui(r).pointerMove(at, id);
            // Stored before the frame is stepped, so a drag cut short by a quit still leaves the
            // finger's true position. The finger stays down afterwards until `up` or `release`.
            for (HeldFinger& f : fingers->held) {
                if (f.fingerId == id) f.at = at;
            }
            r.stepFrames(1);
        }
        return ScriptOutcome::ok();
    });

    runner.addCommand("expect-text", [](ScriptRunner& r, const std::vector<ScriptToken>& args) {
        if (args.size() != 2 || args[1].kind != Kind::String) {
            return ScriptOutcome::error("expect-text PATH \"text\"");
        }
        Ref<GameObject> go;
        if (ScriptOutcome o = resolve(r, args[0], "the text of", go); o.kind != ScriptOutcome::Kind::Ok) return o;
        const Text* text = go->getComponent<Text>();
        // An element without a Text is an error in the script, not a mismatch; the comparison
        // below is exact, including case and spaces.
        if (!text) return ScriptOutcome::error("no Text on " + go->path());
        if (text->text == args[1].text) return ScriptOutcome::ok();
        return ScriptOutcome::failed("expected " + go->path() + " text \"" + args[1].text + "\", got \"" + text->text +
                                     "\"");
    });
}

}  // namespace sr::app
