/*
 * Converts, names, prints and compares the loosely typed Value. Each operation dispatches on the
 * alternative held in the variant: the number readers try the numeric types in turn, while
 * describe visits the value and calls itself for list elements. Float text, alone or inside
 * vectors and colours, goes through one formatter, so numbers look alike everywhere.
 */
#include "platform/engine/Value.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/GameObject.h"

namespace sr {

namespace {
// Whole floats below 1e9 in size print without a decimal point, so 3.0f gives "3"; others get up
// to seven significant digits, so 0.1f gives "0.1". The isfinite test comes first to keep infinity
// and NaN away from the integer cast.
std::string num(float f) {
    if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9f) {
        return std::to_string(static_cast<long long>(f));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
    return buf;
}
template <class V>
std::string vec(const V& v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += num(v[i]);
    }
    return s + "]";
}
}  // namespace

bool Value::toFloat(float& out) const {
    if (auto f = as<float>()) return out = *f, true;
    if (auto i = as<int>()) return out = static_cast<float>(*i), true;
    if (auto b = as<bool>()) return out = *b ? 1.0f : 0.0f, true;
    return false;
}

bool Value::toInt(int& out) const {
    if (auto i = as<int>()) return out = *i, true;
    if (auto f = as<float>()) {
        // Only whole floats convert: 3.0f gives 3, 2.5f is refused. NaN fails here too, as it
        // differs from itself, while infinity gets through to the range test.
        if (*f != std::floor(*f)) return false;
        // Outside int's range the conversion is undefined: such a number is no int.
        if (!(*f >= -2147483648.0f && *f < 2147483648.0f)) return false;
        return out = static_cast<int>(*f), true;
    }
    if (auto b = as<bool>()) return out = *b ? 1 : 0, true;
    return false;
}

const char* Value::kindName() const {
    // The case numbers are positions in Value::Storage, so reordering or inserting an alternative
    // there means renumbering here.
    switch (v.index()) {
        case 0: return "nothing";
        case 1: return "a boolean";
        case 2:
        case 3: return "a number";
        case 4: return "a string";
        case 5:
        case 6:
        case 7: return "a vector";
        case 8: return "a colour";
        case 9: return "an object";
        case 10: return "a template";
        case 11: return "a sound";
        case 12: return "a clip";
        case 13: return "an array";
    }
    return "?";
}

std::string Value::describe() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return num(f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const glm::vec2& x) const { return vec(x, 2); }
        std::string operator()(const glm::vec3& x) const { return vec(x, 3); }
        std::string operator()(const glm::vec4& x) const { return vec(x, 4); }
        std::string operator()(const Color& c) const { return vec(glm::vec4(c.r, c.g, c.b, c.a), 4); }
        std::string operator()(const Ref<Object>& r) const {
            Object* o = r.get();
            // A null reference that still has a slot once pointed at something, which tells
            // "destroyed" from "none".
            if (!o) return r.slot() ? "destroyed" : "none";
            if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
            if (auto* c = dynamic_cast<Component*>(o)) {
                return c->gameObject().path() + " (" + c->typeName() + ")";
            }
            return "object";
        }
        std::string operator()(const TemplateRef& t) const { return "template " + t.name; }
        std::string operator()(const SoundRef& t) const { return "sound " + t.name; }
        std::string operator()(const ClipRef& t) const { return "clip " + t.name; }
        std::string operator()(const ValueList& l) const {
            std::string s = "[";
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) s += ", ";
                s += l[i].describe();
            }
            return s + "]";
        }
    };
    return std::visit(Visitor{}, v);
}

bool operator==(const Value& a, const Value& b) {
    float fa, fb;
    // An int and a float compare by number, so 2 equals 2.0f. A bool is left out: true and 1 are
    // different alternatives and compare unequal.
    if ((a.is<int>() || a.is<float>()) && (b.is<int>() || b.is<float>()) && a.toFloat(fa) && b.toFloat(fb)) {
        return fa == fb;
    }
    return a.v == b.v;
}

}  // namespace sr
