#include "app/validate/NavigationChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/validate/ComponentFields.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"

namespace sr::app::validate {

namespace {

// How far around a subject the mesh is looked for, to say how far off it is.
constexpr float kSearchRadiusM = 25.0f;

using Forced = std::set<const GameObject*>;

// Active as the game will have it while the subject's part plays: the saved flags, except that
// the inactive holders above the subject (its level, its stage) are switched on.
bool activeWith(const GameObject& go, const Forced& forced) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (!g->activeSelf() && !forced.count(g)) return false;
    }
    return true;
}

// The navigation bake skips whatever can move: bodies and agents, and everything below them.
bool movesOnItsOwn(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (hasComponent(*g, "Rigidbody") || hasComponent(*g, "NavMeshAgent")) return true;
    }
    return false;
}

std::vector<const Collider*> bakedColliders(const GameObject& go) {
    std::vector<const Collider*> out;
    if (movesOnItsOwn(go)) return out;
    for (const auto& c : go.components()) {
        const auto* col = dynamic_cast<const Collider*>(c.get());
        if (col && col->enabled() && !col->isTrigger) out.push_back(col);
    }
    return out;
}

// Does anything below `holder` add to the mesh once it is switched on?
bool addsGeometry(const GameObject& holder, const Forced& forced) {
    bool any = false;
    std::vector<const GameObject*> stack{&holder};
    while (!stack.empty() && !any) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!activeWith(*g, forced)) continue;
        any = !bakedColliders(*g).empty();
        for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->child(i));
    }
    return any;
}

// A scene of bare colliders, placed where the checked scene has them in the world: the engine's
// own bake then runs over it without waking a single component of the game.
std::unique_ptr<Scene> geometryScene(const SceneFile& file, const Forced& forced) {
    auto mirror = std::make_unique<Scene>(file.scene->engine(), file.name + " (navigation)");
    mirror->setSettings(file.scene->settings());
    std::vector<GameObject*> roots;
    file.scene->forEachObject([&](GameObject& go) {
        if (!activeWith(go, forced)) return;
        const auto colliders = bakedColliders(go);
        if (colliders.empty()) return;
        GameObject& copy = mirror->createDormant(go.name(), nullptr);
        copy.transform().setPosition(go.transform().position());
        copy.transform().setRotation(go.transform().rotation());
        copy.transform().setLocalScale(go.transform().lossyScale());
        RefRemap remap;
        for (const Collider* c : colliders) {
            Component* n = copy.addComponent(c->typeInfo());
            for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
                for (const auto& f : t->fields) f.copy(*n, *c, remap);
            }
        }
        roots.push_back(&copy);
    });
    mirror->wake(roots);
    return mirror;
}

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", m);
    return buf;
}

void checkSubject(const SceneFile& file, NavigationMesh& nav, const NavSubject& s, Report& report) {
    const glm::vec3 p = s.object->transform().position();
    const auto nearest = nav.sampleNearest(p, kSearchRadiusM);
    if (!nearest) {
        report.add(file.label,
                   s.object->path(),
                   s.what + " not on the navigation mesh (none within " + metres(kSearchRadiusM) + ")");
        return;
    }
    const float sideways = std::hypot(nearest->x - p.x, nearest->z - p.z);
    const float vertical = std::fabs(nearest->y - p.y);
    if (sideways > s.sideways || vertical > s.vertical) {
        report.add(file.label,
                   s.object->path(),
                   s.what + " not on the navigation mesh (nearest point " + metres(glm::length(*nearest - p)) +
                       " away)");
    }
}

}  // namespace

void checkOnNavigationMesh(const SceneFile& file, const std::vector<NavSubject>& subjects, Report& report) {
    if (!file.scene || subjects.empty()) return;
    // Subjects that switch on the same geometry share one bake; groups keep the subjects' order,
    // so the report reads the same on every run.
    using Key = std::vector<const GameObject*>;
    std::vector<std::pair<Key, std::vector<const NavSubject*>>> byGeometry;
    for (const NavSubject& s : subjects) {
        Forced forced;
        for (const GameObject* g = s.object; g; g = g->parent()) {
            if (!g->activeSelf()) forced.insert(g);
        }
        std::vector<const GameObject*> key;
        for (const GameObject* g : forced) {
            if (addsGeometry(*g, forced)) key.push_back(g);
        }
        std::sort(key.begin(), key.end());
        auto it = std::find_if(byGeometry.begin(), byGeometry.end(), [&](const auto& g) { return g.first == key; });
        if (it == byGeometry.end()) it = byGeometry.insert(byGeometry.end(), {key, {}});
        it->second.push_back(&s);
    }
    for (const auto& [key, group] : byGeometry) {
        const Forced forced(key.begin(), key.end());
        auto mirror = geometryScene(file, forced);
        NavigationMesh& nav = mirror->service<NavigationMesh>();
        if (!nav.hasMesh()) {
            for (const NavSubject* s : group) {
                report.add(file.label,
                           s->object->path(),
                           s->what + " not on the navigation mesh (the scene has no walkable floor here)");
            }
        } else {
            for (const NavSubject* s : group) checkSubject(file, nav, *s, report);
        }
        // Its colliders woke, so it goes the way a played scene goes.
        mirror->unload();
    }
}

}  // namespace sr::app::validate
