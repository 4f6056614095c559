/*
 * Looks up reflected members by name, tells whether one class descends from another, and keeps the
 * table from content names to classes. A member lookup follows the base pointers from the class
 * upwards and gives null when nothing matches. The engine's classes enter the table through one
 * call, which adds Transform and then has each subsystem register its own.
 */
#include "platform/engine/Reflection.h"

#include <cxxabi.h>
#include <algorithm>

#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Navigation.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UiSystem.h"

namespace sr {

std::string describeJson(const Json& j) { return jsonExcerpt(j, 60); }

std::string demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is freed here; on failure the raw name
    // is used.
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = status == 0 && out ? out : name;
    std::free(out);
    // Test classes live in anonymous namespaces; their bare name reads better in messages.
    const auto colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

// The class's own fields are tried first, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            if (f.name == n) return &f;
        }
    }
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& o : t->ops) {
            if (o.name == n) return &o;
        }
    }
    return nullptr;
}

const RoutineInfo* TypeInfo::findRoutine(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& r : t->routines) {
            if (r.name == n) return &r;
        }
    }
    return nullptr;
}

// Comparing addresses is enough because typeInfoOf keeps one record per class.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : byName_) out.push_back(k);
    // The hash map's order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

void registerEngineComponents(Registry& registry) {
    registry.add<Transform>("Transform");
    registerAnimationComponents(registry);
    registerAudioComponents(registry);
    registerNavigationComponents(registry);
    registerPhysicsComponents(registry);
    registerUiComponents(registry);
    registerRenderComponents(registry);
}

}  // namespace sr
