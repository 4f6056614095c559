/*
 * Looks a reflected field up by name once, then reads and writes it through the component and
 * field pair that bind() leaves. get() and set() test that pair on each call, so an unbound field
 * reads as an empty Value and refuses writes.
 */
#include "platform/kit/NamedField.h"

namespace sr::kit {

bool NamedField::bind(GameObject* object) {
    // Cleared before the search, so a failed rebind cannot leave the previous object's field in
    // use.
    component_ = nullptr;
    field_ = nullptr;
    if (!object) return false;
    for (const auto& c : object->components()) {
        if (const FieldInfo* f = c->typeInfo().findField(name_)) {
            component_ = c.get();
            field_ = f;
            return true;
        }
    }
    return false;
}

Value NamedField::get() const {
    Component* c = component_.get();
    return c && field_ ? field_->get(*c) : Value();
}

bool NamedField::set(const Value& value) {
    Component* c = component_.get();
    if (!c || !field_) return false;
    std::string err;
    return field_->set(*c, value, err);
}

bool NamedField::getBool(bool fallback) const {
    const Value v = get();
    if (const bool* b = v.as<bool>()) return *b;
    return fallback;
}

float NamedField::getFloat(float fallback) const {
    float f = 0;
    return get().toFloat(f) ? f : fallback;
}

}  // namespace sr::kit
