/*
 * Tests how HUD elements stack and overlap, and reports those that would cover a dialog, crowd a
 * control or stay on screen after a tap. checkHudLayout gathers the dialogs from the first
 * uiHandler and the levels from the first GameHandler, then passes them to two checks that share
 * one Layout for drawing order and screen rectangles. Those two collect offenders first and walk
 * the scene again to report them, so lines come in scene order and a child is dropped when its
 * parent has the same problem. The search light check needs none of this.
 */
#include "app/validate/HudLayoutChecks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/validate/ComponentFields.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"

namespace sr::app::validate {

namespace {

// The HUD's dialogs: each opens over play and must cover whatever play shows.
constexpr const char* kHudDialogs[] = {"ObjectiveDialogue",
                                       "PauseDialogue",
                                       "levelFailDialogue",
                                       "levelCompleteDialogue",
                                       "storeDialogue",
                                       "afterResumeSheet",
                                       "loading"};

// The walk starts at the object itself, so one that carries the Canvas counts as under it.
bool underCanvas(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (hasComponent(*g, "Canvas")) return true;
    }
    return false;
}

bool drawsSomething(const GameObject& go) {
    return hasComponent(go, "Image") || hasComponent(go, "Text") || hasComponent(go, "Button");
}

// Where an element comes in the drawing: by the sortingOrders of its canvases added up, then in
// scene order (later on top).
struct DrawKey {
    int order = 0;
    std::size_t index = 0;
    // A smaller key is drawn earlier and so lies underneath: order 0, index 50 comes before order
    // 1, index 3, and within one order the index decides.
    bool operator<(const DrawKey& o) const { return order != o.order ? order < o.order : index < o.index; }
};

// Numbers the objects once, in scene order, when it is built. Objects added later have no index,
// and the SceneFile must outlive the Layout because it is held by reference.
class Layout {
public:
    explicit Layout(const SceneFile& scene) : scene_(scene) {
        std::size_t i = 0;
        scene.scene->forEachObject([&](GameObject& go) { index_[&go] = i++; });
    }

    // Adds up the sortingOrder of each canvas from the object to the root: a canvas of 10 inside
    // one of 5 gives 15. A canvas without a readable value adds 0. An object outside the numbered
    // scene makes at() throw.
    DrawKey key(const GameObject& go) const {
        DrawKey k;
        for (const GameObject* g = &go; g; g = g->parent()) {
            if (Component* canvas = component(*g, "Canvas")) k.order += intField(*canvas, "sortingOrder").value_or(0);
        }
        k.index = index_.at(&go);
        return k;
    }

    // Callers must allow for an empty result; the overlap check skips such elements.
    std::optional<Rect> rect(const GameObject& go) const {
        return scene_.scene->service<UiSystem>().elementRectOnScreen(go);
    }

private:
    const SceneFile& scene_;
    std::map<const GameObject*, std::size_t> index_;
};

// The comparisons are strict, so rectangles that merely touch do not overlap: with x from 0 to 10
// and from 10 to 20, 10 < 10 is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool underAny(const GameObject& go, const std::vector<GameObject*>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const GameObject* r) { return isUnder(go, *r); });
}

std::string pathList(const std::vector<const GameObject*>& objects) {
    std::string out;
    for (const GameObject* o : objects) out += (out.empty() ? "" : ", ") + o->path();
    return out;
}

// Every object a component of `go` refers to, in its fields and their lists.
std::vector<GameObject*> namedObjects(const GameObject& go) {
    std::vector<GameObject*> out;
    for (const auto& c : go.components()) {
        // Climbs from the component's own type through its bases, so references in inherited
        // fields are found too. An object named twice is listed twice; the caller's set removes
        // the repeats.
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
            for (const FieldInfo& f : t->fields) {
                const Value v = f.get(*c);
                if (GameObject* named = objectOf(v)) out.push_back(named);
                if (const ValueList* list = v.as<ValueList>()) {
                    for (const Value& e : *list) {
                        if (GameObject* named = objectOf(e)) out.push_back(named);
                    }
                }
            }
        }
    }
    return out;
}

// The objects that set pieces show on screen: what their components name (the HUD's tap prompts,
// the search light's countdown box) and the controls of their own canvases (level 17's start).
std::set<const GameObject*> setPiecePrompts(const std::vector<GameObject*>& levels) {
    std::set<const GameObject*> out;
    for (GameObject* level : levels) {
        // Walks the whole level with a stack. The visiting order does not matter, since the
        // results go into a set.
        std::vector<GameObject*> stack{level};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            for (int i = 0; i < go->childCount(); ++i) stack.push_back(go->child(i));
            if (underCanvas(*go) && (hasComponent(*go, "Button") || hasComponent(*go, "Image"))) out.insert(go);
            for (GameObject* named : namedObjects(*go)) {
                // Named objects inside a level are left out here because the walk reaches them
                // anyway and judges them by the test above.
                if (underCanvas(*named) && hasComponent(*named, "Image") && !underAny(*named, levels))
                    out.insert(named);
            }
        }
    }
    return out;
}

void checkDialogsOnTop(const SceneFile& scene, const Layout& layout, const std::vector<GameObject*>& dialogs,
                       Report& report) {
    std::map<const GameObject*, std::vector<const GameObject*>> over;  // element -> dialogs it draws over
    scene.scene->forEachObject([&](GameObject& go) {
        if (!underCanvas(go) || !drawsSomething(go) || underAny(go, dialogs)) return;
        const DrawKey mine = layout.key(go);
        for (const GameObject* d : dialogs) {
            // A dialog with the smaller key is drawn first and ends up beneath the element. With
            // both at order 0, a dialog at index 40 and a button at index 55 clash; raising the
            // dialog's canvas to order 1 clears it.
            if (layout.key(*d) < mine) over[&go].push_back(d);
        }
    });
    scene.scene->forEachObject([&](GameObject& go) {
        auto it = over.find(&go);
        if (it == over.end() || it->second.empty()) return;
        // One line for a whole control: its caption and pressed look draw over the same dialogs.
        if (const GameObject* parent = go.parent(); parent && over.count(parent)) return;
        report.add(scene.label,
                   go.path(),
                   "draws over the dialogs " + pathList(it->second) +
                       " (a dialog must draw over every control and prompt: UI draws in scene order, a canvas of a "
                       "higher sortingOrder over a lower one)");
    });
}

void checkPromptsClear(const SceneFile& scene, const Layout& layout, const Component& hud,
                       const std::vector<GameObject*>& dialogs, const std::vector<GameObject*>& levels,
                       Report& report) {
    std::vector<GameObject*> fixed;  // the controls and counters every mission may show
    for (GameObject* c : objectListField(hud, "controls")) {
        if (c) fixed.push_back(c);
    }
    // These two fields each hold a single object, unlike the controls list; an unset one is
    // skipped.
    for (const char* field : {"criminalCount", "timerImage"}) {
        if (GameObject* go = objectField(hud, field)) fixed.push_back(go);
    }
    const std::set<const GameObject*> prompts = setPiecePrompts(levels);
    std::set<std::pair<const GameObject*, const GameObject*>> clashes;
    for (const GameObject* p : prompts) {
        // A prompt inside a dialog is not shown beside play in this test, and one that belongs to
        // a fixed control would overlap that control itself.
        if (underAny(*p, dialogs) || underAny(*p, fixed)) continue;
        const auto pr = layout.rect(*p);
        if (!pr) continue;
        for (const GameObject* f : fixed) {
            const auto fr = layout.rect(*f);
            if (fr && overlap(*pr, *fr)) clashes.insert({p, f});
        }
    }
    // The set is sorted by address, which can differ from run to run; walking the scene gives the
    // lines a steady order.
    scene.scene->forEachObject([&](GameObject& go) {
        for (const GameObject* f : fixed) {
            if (!clashes.count({&go, f})) continue;
            // The parent must clash with the same control for the child to be dropped. A child
            // that also overlaps a second control its parent clears still gets a line for that
            // one.
            if (const GameObject* parent = go.parent(); parent && clashes.count({parent, f})) continue;
            report.add(scene.label,
                       go.path(),
                       "overlaps " + f->path() +
                           " on screen (a set-piece prompt must leave the controls and counters "
                           "clear)");
        }
    });
}

// The switch's tap disables the button's own Image and nothing else.
void checkSearchLightButton(const SceneFile& scene, Report& report) {
    for (Component* light : componentsIn(*scene.scene, "SearchLightOn")) {
        GameObject* button = objectField(*light, "SearchLightButton");
        if (!button) continue;
        std::vector<GameObject*> stack;
        // Starts from the children, since the button's own Image is the one the tap hides.
        for (int i = 0; i < button->childCount(); ++i) stack.push_back(button->child(i));
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (hasComponent(*go, "Image") || hasComponent(*go, "Text")) {
                report.add(scene.label,
                           go->path(),
                           "draws on its own under " + button->path() +
                               ": the switch's tap hides only that object's Image, so this would stay on screen "
                               "(put the caption in the button's sprite)");
                // Nothing below a reported object is visited, so its subtree gives one line.
                continue;
            }
            for (int i = 0; i < go->childCount(); ++i) stack.push_back(go->child(i));
        }
    }
}

}  // namespace

void checkHudLayout(const SceneFile& scene, Report& report) {
    if (!scene.scene) return;
    // Runs before the return below because it needs no uiHandler in the scene.
    checkSearchLightButton(scene, report);
    const auto huds = componentsIn(*scene.scene, "uiHandler");
    const auto controllers = componentsIn(*scene.scene, "GameHandler");
    if (huds.empty()) return;
    const Component& hud = *huds.front();
    std::vector<GameObject*> dialogs;
    for (const char* field : kHudDialogs) {
        if (GameObject* d = objectField(hud, field)) dialogs.push_back(d);
    }
    // Each direct child of levelObject counts as one level. Without a GameHandler the list stays
    // empty, so no prompts are found, but the dialog check still works.
    std::vector<GameObject*> levels;
    if (!controllers.empty()) {
        if (GameObject* all = objectField(*controllers.front(), "levelObject")) {
            for (int i = 0; i < all->childCount(); ++i) levels.push_back(all->child(i));
        }
    }
    const Layout layout(scene);
    checkDialogsOnTop(scene, layout, dialogs, report);
    checkPromptsClear(scene, layout, hud, dialogs, levels, report);
}

}  // namespace sr::app::validate
