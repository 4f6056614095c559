#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// A reflected field of another object's component, found by name. The kit writes and reads a
// few values of game components this way (the camera's bob angles, the player's aiming flag)
// without including them; the lookup is done once and kept while the component lives.
class NamedField {
public:
    NamedField() = default;
    explicit NamedField(std::string name) : name_(std::move(name)) {}

    // Binds to the first component of the object that has the field; false when none has it.
    bool bind(GameObject* object);
    bool bound() const { return component_ && field_; }
    Component* component() const { return component_.get(); }

    Value get() const;
    bool set(const Value& value);
    // Typed reads with a fallback when unbound or of another type.
    bool getBool(bool fallback = false) const;
    float getFloat(float fallback = 0) const;

private:
    std::string name_;
    Ref<Component> component_;
    const FieldInfo* field_ = nullptr;
};

}  // namespace sr::kit
