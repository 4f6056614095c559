#pragma once

#include <glm/glm.hpp>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Object.h"

namespace sr {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Content-side names of assets. They stay names until a later service resolves them, so a scene
// can be checked (does the template, sound or clip exist?) without loading what it names.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};
struct SoundRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const SoundRef&, const SoundRef&) = default;
};
struct ClipRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const ClipRef&, const ClipRef&) = default;
};

struct Value;
using ValueList = std::vector<Value>;

// A loosely typed value: what scripts, buttons, messages and the trace pass around. Reflection
// converts between it and a member's real type.
struct Value {
    using Storage = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, Color,
                                 Ref<Object>, TemplateRef, SoundRef, ClipRef, ValueList>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(static_cast<float>(d)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(glm::vec2 x) : v(x) {}
    Value(glm::vec3 x) : v(x) {}
    Value(glm::vec4 x) : v(x) {}
    Value(Color c) : v(c) {}
    Value(Ref<Object> r) : v(r) {}
    Value(TemplateRef t) : v(std::move(t)) {}
    Value(SoundRef s) : v(std::move(s)) {}
    Value(ClipRef c) : v(std::move(c)) {}
    Value(ValueList l) : v(std::move(l)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&v);
    }

    // Numbers read across int / float / bool, because a button or a script line cannot know which
    // one the receiving member declared.
    bool toFloat(float& out) const;
    bool toInt(int& out) const;

    // Short human-readable form for messages and the trace ("3", "\"abc\"", "[1, 2, 3]").
    std::string describe() const;
    const char* kindName() const;
};

bool operator==(const Value& a, const Value& b);

}  // namespace sr
