/*
 * Looks up components, fields and places by name, through the engine's type information instead of
 * C++ members. The field readers share one path: fieldValue fetches a Value, and a typed reader
 * converts it or falls back to null, an empty result, false or nullopt. List readers put a
 * placeholder where an entry does not convert, so positions still match the field. A misspelt
 * field name therefore looks the same as an unset field, and no reader reports it.
 */
#include "app/validate/ComponentFields.h"

#include <algorithm>

namespace sr::app::validate {

Component* component(const GameObject& go, std::string_view type) { return go.getComponent(type); }

bool hasComponent(const GameObject& go, std::string_view type) { return go.getComponent(type) != nullptr; }

namespace {
void collect(const GameObject& go, std::string_view type, std::vector<Component*>& out) {
    for (const auto& c : go.components()) {
        // Climbs from the component's own type through its bases, so a derived component is found
        // under its base's name too. The break keeps it from being listed twice.
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
            if (t->name == type) {
                out.push_back(c.get());
                break;
            }
        }
    }
    // An object's own components go in before those of its children, which gives parent-first
    // order.
    for (int i = 0; i < go.childCount(); ++i) collect(*go.child(i), type, out);
}
}  // namespace

std::vector<Component*> componentsIn(const GameObject& root, std::string_view type) {
    std::vector<Component*> out;
    collect(root, type, out);
    return out;
}

std::vector<Component*> componentsIn(const Scene& scene, std::string_view type) {
    std::vector<Component*> out;
    for (GameObject* r : scene.roots()) collect(*r, type, out);
    return out;
}

Value fieldValue(const Component& c, std::string_view field) {
    const FieldInfo* f = c.typeInfo().findField(field);
    // An empty Value stands for an unknown field, and the typed readers below turn it into their
    // own fallback.
    return f ? f->get(c) : Value{};
}

GameObject* objectOf(const Value& v) {
    const Ref<Object>* r = v.as<Ref<Object>>();
    if (!r) return nullptr;
    // The reference may point to nothing; both casts then give null and so does the function.
    Object* o = r->get();
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

GameObject* objectField(const Component& c, std::string_view field) { return objectOf(fieldValue(c, field)); }

std::vector<GameObject*> objectListField(const Component& c, std::string_view field) {
    std::vector<GameObject*> out;
    // Held in a local because the list pointer points into it; taking the pointer from the
    // temporary result would leave it dangling.
    const Value v = fieldValue(c, field);
    if (const ValueList* list = v.as<ValueList>()) {
        for (const Value& e : *list) out.push_back(objectOf(e));
    }
    return out;
}

std::optional<int> intField(const Component& c, std::string_view field) {
    int i = 0;
    // Nullopt keeps a missing or unconvertible field apart from a real 0.
    if (fieldValue(c, field).toInt(i)) return i;
    return std::nullopt;
}

std::vector<int> intListField(const Component& c, std::string_view field) {
    std::vector<int> out;
    const Value v = fieldValue(c, field);
    if (const ValueList* list = v.as<ValueList>()) {
        for (const Value& e : *list) {
            int i = 0;
            // An entry that does not convert becomes 0 to keep the indexes aligned, so a caller
            // cannot tell it from a stored 0.
            out.push_back(e.toInt(i) ? i : 0);
        }
    }
    return out;
}

std::optional<float> floatField(const Component& c, std::string_view field) {
    float f = 0;
    if (fieldValue(c, field).toFloat(f)) return f;
    return std::nullopt;
}

bool boolField(const Component& c, std::string_view field) {
    const Value v = fieldValue(c, field);
    const bool* b = v.as<bool>();
    // True needs a stored bool that is set; a number in the field counts as false.
    return b && *b;
}

std::string stringField(const Component& c, std::string_view field) {
    const Value v = fieldValue(c, field);
    const std::string* s = v.as<std::string>();
    return s ? *s : std::string();
}

std::vector<std::string> stringListField(const Component& c, std::string_view field) {
    std::vector<std::string> out;
    const Value v = fieldValue(c, field);
    if (const ValueList* list = v.as<ValueList>()) {
        for (const Value& e : *list) {
            const std::string* s = e.as<std::string>();
            out.push_back(s ? *s : std::string());
        }
    }
    return out;
}

namespace {
std::string assetName(const Value& v) {
    // The three reference types are tried in turn, and a value of another type gives an empty
    // name.
    if (auto t = v.as<TemplateRef>()) return t->name;
    if (auto s = v.as<SoundRef>()) return s->name;
    if (auto c = v.as<ClipRef>()) return c->name;
    return {};
}
}  // namespace

std::string assetField(const Component& c, std::string_view field) { return assetName(fieldValue(c, field)); }

std::vector<std::string> assetListField(const Component& c, std::string_view field) {
    std::vector<std::string> out;
    const Value v = fieldValue(c, field);
    if (const ValueList* list = v.as<ValueList>()) {
        for (const Value& e : *list) out.push_back(assetName(e));
    }
    return out;
}

std::vector<std::string> heldClips(const Component& animation) {
    std::vector<std::string> names = assetListField(animation, "clips");
    // The default clip goes in front so that it keeps first place when the list repeats it:
    // default "Idle" with the list "Walk", "Idle" gives "Idle", "Walk". Empty names drop out in
    // the loop.
    names.insert(names.begin(), assetField(animation, "clip"));
    std::vector<std::string> out;
    for (auto& n : names) {
        if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

std::string componentPlace(const Component& c) { return c.gameObject().path() + "/" + c.typeName(); }

std::string fieldPlace(const Component& c, std::string_view field) {
    return componentPlace(c) + "." + std::string(field);
}

bool isUnder(const GameObject& go, const GameObject& ancestor) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        // Compares addresses, not names, since different objects may share a name.
        if (g == &ancestor) return true;
    }
    return false;
}

bool savedActive(const GameObject& go) {
    // Follows the objects' own flags up to the root, so one inactive parent is enough to make the
    // answer false.
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (!g->activeSelf()) return false;
    }
    return true;
}

}  // namespace sr::app::validate
