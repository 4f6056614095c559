/*
 * Turns the members of components into named, type-erased fields, operations and routines that can
 * be used without knowing the class. A Codec per member type converts between the member, JSON and
 * Value, and Reflection wraps it in callbacks stored in the class's TypeInfo. typeInfoOf builds
 * that record on first use by running the class's static reflect, and Registry maps content names
 * to records. Plain values load at once, while references are handed to the FieldLoader to be
 * filled in once the objects exist. Failures come back as false, with the text going to the loader
 * for JSON and to an error string for Value.
 */
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Value.h"

namespace sr {

using Json = nlohmann::json;

// What a field decoder needs from whoever is loading content: a place to report errors (the
// loader prefixes file and object path) and a way to resolve references once every object of
// the file exists.
class FieldLoader {
public:
    virtual ~FieldLoader() = default;
    // Only reports; the codec still returns false itself, so one load can report several errors.
    virtual void fail(const std::string& message) = 0;
    // `assign` gets the object a {"ref": ...} names and returns an error text or "".
    virtual void deferRef(const Json& refJson, std::function<std::string(GameObject&)> assign) = 0;
    enum class AssetKind { Template, Sound, Clip };
    // The codec passes on each name it decodes without checking that such an asset exists; a JSON
    // null is not reported.
    virtual void noteAsset(AssetKind kind, const std::string& name) = 0;

    // Element suffixes ("[2]") for messages about entries of arrays.
    std::string fieldSuffix;
};

// Maps objects of a cloned subtree to their copies, so a copied reference that pointed inside
// the original points inside the copy.
struct RefRemap {
    std::unordered_map<const Object*, Object*> map;
    // An object that is not in the map comes back unchanged, so a reference leading out of the
    // cloned subtree keeps its target.
    Object* operator()(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

std::string describeJson(const Json& j);
std::string demangle(const char* name);

// Field codecs ----------------------------------------------------------------------------------
template <class M, class = void>
struct Codec;  // no codec: the member's type cannot be reflected yet

namespace detail {
// The result is false in every case, so a decoder can report and refuse in one return statement.
inline bool failType(FieldLoader& l, const char* expected, const Json& j) {
    l.fail(std::string("expected ") + expected + ", got " + describeJson(j));
    return false;
}
// Demands exactly N numbers: for N = 3, both [1, 2] and [1, 2, "a"] are refused. Components are
// written as they pass, so in the second case out already holds 1 and 2; its content counts only
// when this returns true.
template <class V, int N>
bool vecFromJson(V& out, const Json& j, FieldLoader& l, const char* expected) {
    if (!j.is_array() || j.size() != N) return failType(l, expected, j);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return failType(l, expected, j);
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace detail

template <>
struct Codec<bool> {
    static std::string typeName() { return "bool"; }
    static bool fromJson(bool& m, const Json& j, FieldLoader& l) {
        if (!j.is_boolean()) return detail::failType(l, "true or false", j);
        m = j.get<bool>();
        return true;
    }
    static Value toValue(bool m) { return Value(m); }
    // Besides a real bool, the whole numbers 0 and 1 are taken; 2 is refused rather than read as
    // true.
    static bool fromValue(bool& m, const Value& v, std::string& err) {
        if (auto b = v.as<bool>()) return m = *b, true;
        int i;
        if (v.toInt(i) && (i == 0 || i == 1)) return m = i == 1, true;
        err = std::string("expected true or false, got ") + v.describe();
        return false;
    }
};

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string typeName() { return "int"; }
    static bool fromJson(I& m, const Json& j, FieldLoader& l) {
        if (!j.is_number()) return detail::failType(l, "a whole number", j);
        // Read as a double so that 3.0 is taken as 3, while 3.5 fails the floor test below.
        const double d = j.get<double>();
        if (d != std::floor(d)) return detail::failType(l, "a whole number", j);
        // Past the type's range the conversion is undefined, so such a number is refused too.
        if (!(d >= static_cast<double>(std::numeric_limits<I>::lowest()) &&
              d < static_cast<double>(std::numeric_limits<I>::max()) + 1.0)) {
            return detail::failType(l,
                                    ("a whole number from " + std::to_string(std::numeric_limits<I>::lowest()) +
                                     " to " + std::to_string(std::numeric_limits<I>::max()))
                                        .c_str(),
                                    j);
        }
        // For an 8-bit unsigned member the test above is 0 <= d < 256, so 255 gets here and 300
        // does not. The upper bound is exclusive because a 64-bit maximum rounds up when turned
        // into a double, and <= would let that rounded value through.
        m = static_cast<I>(d);
        return true;
    }
    static Value toValue(I m) { return Value(static_cast<int>(m)); }
    static bool fromValue(I& m, const Value& v, std::string& err) {
        int i;
        if (!v.toInt(i)) {
            err = "expected a whole number, got " + v.describe();
            return false;
        }
        m = static_cast<I>(i);
        return true;
    }
};

// An enum that content writes as a number takes the values 0 to N - 1, and says N with a function
// declared next to it, found by argument-dependent lookup:
//     enum class AudioRolloff { Logarithmic, Linear };
//     constexpr int enumValueCount(AudioRolloff) { return 2; }
// A number outside them would reach code that has no case for it, so it is refused as bad content.
template <class E>
concept CountedEnum = std::is_enum_v<E> && requires {
    { enumValueCount(E{}) } -> std::convertible_to<int>;
};

// With the two-valued AudioRolloff of the example above, JSON 0 and 1 are taken while -1, 1.5 and
// 2 are refused. In content and in Value an enum is a plain number, not its name.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(CountedEnum<E>, "a reflected enum declares `constexpr int enumValueCount(E)` next to it");
    static constexpr int kCount = enumValueCount(E{});
    // The highest value is kCount - 1, so an 8-bit unsigned enum may count 256 values.
    static_assert(kCount > 0 && kCount - 1 <= std::numeric_limits<std::underlying_type_t<E>>::max(),
                  "enumValueCount counts values the enum's type can hold");

    static std::string typeName() { return "int"; }
    static std::string expected() { return "a whole number from 0 to " + std::to_string(kCount - 1); }
    static bool fromJson(E& m, const Json& j, FieldLoader& l) {
        // Checked while still a double and only then made an int and the enum: the enum may be
        // narrower than an int, and a number beyond an int has no defined conversion.
        if (!j.is_number()) return detail::failType(l, expected().c_str(), j);
        const double d = j.get<double>();
        if (!(d >= 0 && d < kCount && d == std::floor(d))) return detail::failType(l, expected().c_str(), j);
        m = static_cast<E>(static_cast<int>(d));
        return true;
    }
    static Value toValue(E m) { return Value(static_cast<int>(m)); }
    static bool fromValue(E& m, const Value& v, std::string& err) {
        int i = 0;
        if (!v.toInt(i) || i < 0 || i >= kCount) {
            err = "expected " + expected() + ", got " + v.describe();
            return false;
        }
        m = static_cast<E>(i);
        return true;
    }
};

// A JSON whole number is accepted too, so 1 and 1.0 load alike. Value carries a float, so a double
// member is rounded to one on its way out.
template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string typeName() { return "float"; }
    static bool fromJson(F& m, const Json& j, FieldLoader& l) {
        if (!j.is_number()) return detail::failType(l, "a number", j);
        m = j.get<F>();
        return true;
    }
    static Value toValue(F m) { return Value(static_cast<float>(m)); }
    static bool fromValue(F& m, const Value& v, std::string& err) {
        float f;
        if (!v.toFloat(f)) {
            err = "expected a number, got " + v.describe();
            return false;
        }
        m = static_cast<F>(f);
        return true;
    }
};

template <>
struct Codec<std::string> {
    static std::string typeName() { return "string"; }
    static bool fromJson(std::string& m, const Json& j, FieldLoader& l) {
        if (!j.is_string()) return detail::failType(l, "a string", j);
        m = j.get<std::string>();
        return true;
    }
    static Value toValue(const std::string& m) { return Value(m); }
    static bool fromValue(std::string& m, const Value& v, std::string& err) {
        if (auto s = v.as<std::string>()) return m = *s, true;
        err = "expected a string, got " + v.describe();
        return false;
    }
};

template <class V, int N, const char* Expected>
struct VecCodec {
    static std::string typeName() { return "vector" + std::to_string(N); }
    static bool fromJson(V& m, const Json& j, FieldLoader& l) { return detail::vecFromJson<V, N>(m, j, l, Expected); }
    static Value toValue(const V& m) { return Value(m); }
    static bool fromValue(V& m, const Value& v, std::string& err) {
        if (auto x = v.as<V>()) return m = *x, true;
        err = std::string("expected ") + Expected + ", got " + v.describe();
        return false;
    }
};
// Named arrays, because a string literal cannot be a template argument. Being inline, each has one
// address in the whole program, and so names the same VecCodec type everywhere.
inline constexpr char kVec2Expected[] = "[x, y]";
inline constexpr char kVec3Expected[] = "[x, y, z]";
inline constexpr char kVec4Expected[] = "[x, y, z, w]";
template <>
struct Codec<glm::vec2> : VecCodec<glm::vec2, 2, kVec2Expected> {};
template <>
struct Codec<glm::vec3> : VecCodec<glm::vec3, 3, kVec3Expected> {};
template <>
struct Codec<glm::vec4> : VecCodec<glm::vec4, 4, kVec4Expected> {};

template <>
struct Codec<Color> {
    static std::string typeName() { return "colour"; }
    static bool fromJson(Color& m, const Json& j, FieldLoader& l) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return detail::failType(l, "a colour [r, g, b, a]", j);
        // Alpha starts at 1, so [1, 0, 0] loads with alpha 1 and only a fourth number changes it.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return detail::failType(l, "a colour [r, g, b, a]", j);
            c[i] = j[i].get<float>();
        }
        m = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static Value toValue(const Color& m) { return Value(m); }
    static bool fromValue(Color& m, const Value& v, std::string& err) {
        if (auto c = v.as<Color>()) return m = *c, true;
        // A four-component vector fills the colour in the same order as the JSON array does.
        if (auto x = v.as<glm::vec4>()) return m = {x->x, x->y, x->z, x->w}, true;
        err = "expected a colour, got " + v.describe();
        return false;
    }
};

// Rotations are written as Euler angles in degrees, the way a level designer types them.
template <>
struct Codec<glm::quat> {
    static std::string typeName() { return "rotation"; }
    static bool fromJson(glm::quat& m, const Json& j, FieldLoader& l) {
        glm::vec3 e;
        if (!detail::vecFromJson<glm::vec3, 3>(e, j, l, "Euler angles [x, y, z]")) return false;
        m = eulerToQuat(e);
        return true;
    }
    // Scripts see the same Euler form as content. Only the quaternion is kept, so the angles read
    // back may be another triple for the same rotation.
    static Value toValue(const glm::quat& m) { return Value(quatToEuler(m)); }
    static bool fromValue(glm::quat& m, const Value& v, std::string& err) {
        if (auto e = v.as<glm::vec3>()) return m = eulerToQuat(*e), true;
        err = "expected Euler angles [x, y, z], got " + v.describe();
        return false;
    }
};

// Shared by the asset references that hold a name; Key serves as JSON key, type name and wording
// of the errors. With Key "sound", {"sound": "Hit"} sets the name to Hit, null clears it, and an
// object with a second key is refused.
template <class A, FieldLoader::AssetKind K, const char* Key>
struct AssetCodec {
    static std::string typeName() { return Key; }
    static bool fromJson(A& m, const Json& j, FieldLoader& l) {
        if (j.is_null()) return m.name.clear(), true;
        if (!j.is_object() || j.size() != 1 || !j.contains(Key) || !j[Key].is_string()) {
            return detail::failType(l, (std::string("{\"") + Key + "\": NAME}").c_str(), j);
        }
        m.name = j[Key].get<std::string>();
        l.noteAsset(K, m.name);
        return true;
    }
    static Value toValue(const A& m) { return Value(m); }
    // Takes a reference of the same kind, a bare name, or none to clear it. No loader is involved
    // here, so the name is not noted as it is when loading JSON.
    static bool fromValue(A& m, const Value& v, std::string& err) {
        if (auto a = v.as<A>()) return m = *a, true;
        if (auto s = v.as<std::string>()) return m.name = *s, true;
        if (v.isNone()) return m.name.clear(), true;
        err = std::string("expected a ") + Key + ", got " + v.describe();
        return false;
    }
};
inline constexpr char kTemplateKey[] = "template";
inline constexpr char kSoundKey[] = "sound";
inline constexpr char kClipKey[] = "clip";
template <>
struct Codec<TemplateRef> : AssetCodec<TemplateRef, FieldLoader::AssetKind::Template, kTemplateKey> {};
template <>
struct Codec<SoundRef> : AssetCodec<SoundRef, FieldLoader::AssetKind::Sound, kSoundKey> {};
template <>
struct Codec<ClipRef> : AssetCodec<ClipRef, FieldLoader::AssetKind::Clip, kClipKey> {};

// The object or component a reference field wants, taken from the object a path names. With no
// component type given, the first component of a fitting class is taken.
template <class U>
U* referenceTarget(GameObject& go, std::string_view componentType, std::string& err) {
    if constexpr (std::is_same_v<U, GameObject> || std::is_same_v<U, Object>) {
        if (!componentType.empty()) {
            // A game object field cannot hold a component; handing one back as a GameObject would
            // read the component's memory as an object's.
            if constexpr (std::is_same_v<U, GameObject>) {
                err = "\"component\": \"" + std::string(componentType) + "\" does not fit a reference to an object";
                return nullptr;
            }
            // Only Object fields get here, the GameObject case having returned above. A component
            // is an Object too, so it fits such a field.
            Component* c = go.getComponent(componentType);
            if (!c) err = "no " + std::string(componentType) + " on " + go.path();
            return c ? static_cast<U*>(static_cast<Object*>(c)) : nullptr;
        }
        // Going through Object lets one expression compile for both types of this branch; for
        // GameObject the second cast returns to the type it started from.
        return static_cast<U*>(static_cast<Object*>(&go));
    } else if constexpr (std::is_same_v<U, Transform>) {
        // The object returns its transform by reference, so this case needs no search and has no
        // failure to report.
        return &go.transform();
    } else {
        if (!componentType.empty()) {
            Component* c = go.getComponent(componentType);
            // A dynamic_cast of null gives null, so a missing component and one of the wrong class
            // both reach the error below, which tells them apart by c.
            U* u = dynamic_cast<U*>(c);
            if (!u)
                err = (c ? componentType.data() + std::string(" is not a fitting component on ")
                         : "no " + std::string(componentType) + " on ") +
                      go.path();
            return u;
        }
        if (U* u = go.getComponent<U>()) return u;
        err = "no component of the wanted type on " + go.path();
        return nullptr;
    }
}

// Whatever U is, a reference travels in a Value as Ref<Object>, so getting back to U takes a
// dynamic_cast that can fail. Unlike the plain codecs, this one finishes loading later and has its
// own copy.
template <class U>
struct Codec<Ref<U>> {
    static std::string typeName() { return "reference"; }
    static bool fromJson(Ref<U>& m, const Json& j, FieldLoader& l) {
        if (j.is_null()) return m = nullptr, true;
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() ||
            (j.contains("component") && !j["component"].is_string())) {
            return detail::failType(l, "{\"ref\": PATH}", j);
        }
        // An absent component gives an empty name, which makes referenceTarget take the first one
        // that fits.
        std::string component = j.value("component", "");
        Ref<U>* slot = &m;
        // The named object may not exist yet, so only the form is checked now: true means well
        // formed, not resolved. The callback writes through slot later, so m must stay at the same
        // address until then. If the target does not fit, the slot becomes null and the error text
        // goes back to the loader.
        l.deferRef(j, [slot, component](GameObject& go) {
            std::string err;
            *slot = referenceTarget<U>(go, component, err);
            return err;
        });
        return true;
    }
    static Value toValue(const Ref<U>& m) { return Value(Ref<Object>(static_cast<Object*>(m.get()))); }
    static bool fromValue(Ref<U>& m, const Value& v, std::string& err) {
        if (v.isNone()) return m = nullptr, true;
        const Ref<Object>* r = v.as<Ref<Object>>();
        if (!r) {
            err = "expected an object, got " + v.describe();
            return false;
        }
        Object* o = r->get();
        if (!o) return m = nullptr, true;
        // A direct fit wins. Otherwise the search moves to the owning object: a component of
        // another class given to a component field yields the first fitting component beside it,
        // and a component given to a GameObject field yields its owner. When nothing fits, m keeps
        // its old value.
        if (U* u = dynamic_cast<U*>(o)) return m = u, true;
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go) {
            if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
        }
        if (!go) {
            err = "not a fitting object: " + v.describe();
            return false;
        }
        U* u = referenceTarget<U>(*go, {}, err);
        if (!u) return false;
        m = u;
        return true;
    }
    // The map deals in Object pointers, hence the cast back to U after the lookup. For example, a
    // cloned door that referred to its own handle refers to the new handle, while its reference to
    // a lamp outside the subtree still leads to the old lamp.
    static void copy(Ref<U>& dst, const Ref<U>& src, const RefRemap& remap) {
        Object* o = remap(static_cast<Object*>(src.get()));
        dst = o ? dynamic_cast<U*>(o) : nullptr;
    }
};

// Works for elements that have a codec, including other vectors: the type name of a vector of int
// vectors is "int[][]".
template <class E>
struct Codec<std::vector<E>> {
    static std::string typeName() { return Codec<E>::typeName() + "[]"; }
    static bool fromJson(std::vector<E>& m, const Json& j, FieldLoader& l) {
        if (!j.is_array()) return detail::failType(l, ("an array of " + Codec<E>::typeName()).c_str(), j);
        // Sized first, so deferred references keep pointing at their elements.
        m.assign(j.size(), E{});
        bool ok = true;
        // Kept so that nested arrays extend the suffix: entry 0 of entry 2 is reported as
        // "[2][0]". It is put back after the loop, or later errors would carry a stale index.
        const std::string outer = l.fieldSuffix;
        for (std::size_t i = 0; i < j.size(); ++i) {
            l.fieldSuffix = outer + "[" + std::to_string(i) + "]";
            // std::vector<bool> hands out proxies instead of bool&, so the element is decoded into
            // a local and then assigned.
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                ok = Codec<bool>::fromJson(b, j[i], l) && ok;
                m[i] = b;
            } else {
                // The decoder stands left of the &&, so it still runs for the remaining entries
                // after a failure and each bad one is reported. When the result is false, the
                // array stays resized, with the good entries filled in.
                ok = Codec<E>::fromJson(m[i], j[i], l) && ok;
            }
        }
        l.fieldSuffix = outer;
        return ok;
    }
    static Value toValue(const std::vector<E>& m) {
        ValueList list;
        list.reserve(m.size());
        for (const auto& e : m) list.push_back(Codec<E>::toValue(e));
        return Value(std::move(list));
    }
    static bool fromValue(std::vector<E>& m, const Value& v, std::string& err) {
        const ValueList* list = v.as<ValueList>();
        if (!list) {
            err = "expected an array, got " + v.describe();
            return false;
        }
        // Filled aside and moved in at the end, so a bad entry leaves m as it was. Unlike JSON
        // loading, this stops at the first error, since err holds a single message.
        std::vector<E> out(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                if (!Codec<bool>::fromValue(b, (*list)[i], err)) return false;
                out[i] = b;
            } else {
                if (!Codec<E>::fromValue(out[i], (*list)[i], err)) return false;
            }
        }
        m = std::move(out);
        return true;
    }
    static void copy(std::vector<E>& dst, const std::vector<E>& src, const RefRemap& remap) {
        dst = src;
        // The assignment has already copied every element. The loop is compiled only where the
        // element's codec has its own copy, as references and nested arrays do, because those must
        // go through the remap.
        if constexpr (requires(E & a, const E& b) { Codec<E>::copy(a, b, remap); }) {
            for (std::size_t i = 0; i < src.size(); ++i) Codec<E>::copy(dst[i], src[i], remap);
        }
    }
};

// Chooses at compile time between the codec's own copy and plain assignment, so a codec whose type
// holds no references need not define one.
template <class M>
void codecCopy(M& dst, const M& src, const RefRemap& remap) {
    if constexpr (requires { Codec<M>::copy(dst, src, remap); }) {
        Codec<M>::copy(dst, src, remap);
    } else {
        dst = src;
    }
}

// The reflected surface of a class --------------------------------------------------------------
struct FieldInfo {
    std::string name;
    // Comes from the codec, so an enum field says "int" and a quaternion "rotation".
    std::string typeName;
    // These callbacks downcast the component with an unchecked static_cast, so they must be given
    // one of the class that declared the field, or of a class derived from it.
    std::function<Value(const Component&)> get;
    // False means the value did not fit, and the string then says why.
    std::function<bool(Component&, const Value&, std::string&)> set;
    std::function<bool(Component&, const Json&, FieldLoader&)> load;
    std::function<void(Component&, const Component&, const RefRemap&)> copy;
};

// A method that can be called by name with Values. Its return value is dropped: true from call
// says that the arguments converted and the method was called, not that it achieved anything.
struct OpInfo {
    std::string name;
    int arity = 0;
    // Strict about the argument count; callers that may pass one argument too many (messages,
    // buttons bound to an operation without a parameter) drop it before calling.
    std::function<bool(Component&, const std::vector<Value>&, std::string&)> call;
};

// make only creates the Routine and hands it out, leaving the output untouched when an argument
// does not convert. Starting it is the job of the operation with the same name.
struct RoutineInfo {
    std::string name;
    int arity = 0;
    std::function<bool(Component&, const std::vector<Value>&, Routine&, std::string&)> make;
};

// Records which callbacks a class overrides, as worked out in typeInfoOf. The three trigger
// callbacks share one bit, so that bit does not tell which of them is present.
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookTriggers = 1u << 3,
};

// The record of one class. Derived records and registries point to it and isA compares its
// address, so a copy cannot stand in for it.
struct TypeInfo {
    std::string name;
    // Empty for an abstract class or one without an accessible default constructor, so test it
    // before calling.
    std::function<std::unique_ptr<Component>()> create;
    // Null unless the class's reflect calls base<B>(); C++ inheritance alone does not link the
    // records.
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<RoutineInfo> routines;
    std::uint32_t hooks = 0;
    int executionOrder = 0;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    const RoutineInfo* findRoutine(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
};

// Handed to T::reflect to fill in the class's record. The stored callbacks capture member
// pointers, accessors and names but not this object, so it can be a short-lived local.
template <class T>
class Reflection {
public:
    explicit Reflection(TypeInfo& info) : info_(info) {}

    // Fields and operations of a reflected base class are found through the derived class.
    template <class B>
    void base() {
        static_assert(std::is_base_of_v<B, T>);
        // Asking for the base's record builds it if it does not exist yet. There is a single link,
        // so a second call replaces the first.
        info_.base = &typeInfoOf<B>();
    }

    // The member's type selects the codec at compile time, so a type without one stops the build
    // here rather than failing during a load.
    template <class M>
    void field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec<M>::typeName();
        f.get = [member](const Component& c) { return Codec<M>::toValue(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v, std::string& err) {
            return Codec<M>::fromValue(static_cast<T&>(c).*member, v, err);
        };
        f.load = [member](Component& c, const Json& j, FieldLoader& l) {
            return Codec<M>::fromJson(static_cast<T&>(c).*member, j, l);
        };
        f.copy = [member](Component& dst, const Component& src, const RefRemap& remap) {
            codecCopy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, remap);
        };
        info_.fields.push_back(std::move(f));
    }

    // A value reached through a getter and a setter (a transform's world position, say).
    template <class G, class S>
    void property(std::string name, G getter, S setter) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec<M>::typeName();
        f.get = [getter](const Component& c) {
            return Codec<M>::toValue(std::invoke(getter, static_cast<const T&>(c)));
        };
        f.set = [getter, setter](Component& c, const Value& v, std::string& err) {
            // The value is converted in a local and the setter called only on success, so the
            // setter never receives a half-converted value.
            M m = std::invoke(getter, static_cast<const T&>(c));
            if (!Codec<M>::fromValue(m, v, err)) return false;
            std::invoke(setter, static_cast<T&>(c), m);
            return true;
        };
        f.load = [getter, setter](Component& c, const Json& j, FieldLoader& l) {
            // The local lives only for this call, so M has to be a type that decodes at once; the
            // codec of a reference keeps the address it is given for later.
            M m = std::invoke(getter, static_cast<const T&>(c));
            if (!Codec<M>::fromJson(m, j, l)) return false;
            std::invoke(setter, static_cast<T&>(c), m);
            return true;
        };
        // Copying goes through the setter, so whatever else the setter updates is updated on the
        // copy as well. The remap is not used on this path.
        f.copy = [getter, setter](Component& dst, const Component& src, const RefRemap&) {
            std::invoke(setter, static_cast<T&>(dst), std::invoke(getter, static_cast<const T&>(src)));
        };
        info_.fields.push_back(std::move(f));
    }

    // A state scripts and the trace may read but nobody writes (an agent's isOnNavMesh).
    template <class G>
    void readOnly(std::string name, G getter) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        // Copied rather than moved, because the set and load callbacks below still need the name
        // for their messages.
        f.name = name;
        f.typeName = Codec<M>::typeName();
        f.get = [getter](const Component& c) {
            return Codec<M>::toValue(std::invoke(getter, static_cast<const T&>(c)));
        };
        f.set = [name](Component&, const Value&, std::string& err) {
            err = name + " is read-only";
            return false;
        };
        f.load = [name](Component&, const Json&, FieldLoader& l) {
            l.fail(name + " is read-only");
            return false;
        };
        // Cloning skips the field, as there is no setter to write it with.
        f.copy = [](Component&, const Component&, const RefRemap&) {};
        info_.fields.push_back(std::move(f));
    }

    // Parameter types are decayed, so a method taking const std::string& gets a std::string that
    // is converted and held for the call. The null tuple pointer is never dereferenced; its type
    // alone carries the parameter list to makeOp.
    template <class R, class... A>
    void op(std::string name, R (T::*fn)(A...)) {
        info_.ops.push_back(makeOp(
            std::move(name),
            [fn](T& self, auto&&... args) { return (self.*fn)(std::forward<decltype(args)>(args)...); },
            static_cast<std::tuple<std::decay_t<A>...>*>(nullptr)));
    }
    // The same for const methods, whose pointers are a distinct type that the overload above does
    // not match.
    template <class R, class... A>
    void op(std::string name, R (T::*fn)(A...) const) {
        info_.ops.push_back(makeOp(
            std::move(name),
            [fn](T& self, auto&&... args) { return (self.*fn)(std::forward<decltype(args)>(args)...); },
            static_cast<std::tuple<std::decay_t<A>...>*>(nullptr)));
    }

    // A routine is also an operation of the same name that starts it, so buttons, invoke and
    // scripts reach it the same way.
    template <class... A>
    void routine(std::string name, Routine (T::*fn)(A...)) {
        RoutineInfo r;
        r.name = name;
        r.arity = sizeof...(A);
        r.make = [fn](Component& c, const std::vector<Value>& args, Routine& out, std::string& err) {
            return convertArgs<std::decay_t<A>...>(args, err, [&](auto&&... conv) {
                out = (static_cast<T&>(c).*fn)(std::forward<decltype(conv)>(conv)...);
            });
        };
        info_.routines.push_back(std::move(r));
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.call = [n = name](Component& c, const std::vector<Value>& args, std::string& err) {
            // Looked up at call time rather than captured, since a pointer into the routines
            // vector would dangle once a later push_back moved the entries.
            const RoutineInfo* ri = c.typeInfo().findRoutine(n);
            Routine r;
            if (!ri->make(c, args, r, err)) return false;
            c.startRoutineNamed(n, std::move(r));
            return true;
        };
        info_.ops.push_back(std::move(o));
    }

    void executionOrder(int order) { info_.executionOrder = order; }

    // The class's type information, for operations a member function pointer cannot describe
    // (one whose argument may be left out, as `play()` and `play("Fire")`).
    TypeInfo& typeInfo() { return info_; }

private:
    // The count must match exactly: two values for a one-parameter method give "takes 1 argument,
    // got 2", and fn is not called.
    template <class... A, class Fn>
    static bool convertArgs(const std::vector<Value>& args, std::string& err, Fn&& fn) {
        if (args.size() != sizeof...(A)) {
            err = "takes " + std::to_string(sizeof...(A)) + " argument" + (sizeof...(A) == 1 ? "" : "s") + ", got " +
                  std::to_string(args.size());
            return false;
        }
        return convertEach<A...>(args, err, std::forward<Fn>(fn), std::index_sequence_for<A...>{});
    }
    template <class... A, class Fn, std::size_t... I>
    static bool convertEach(const std::vector<Value>& args, std::string& err, Fn&& fn, std::index_sequence<I...>) {
        // Each parameter gets a default-constructed slot first, so the decayed parameter types
        // must be default constructible.
        std::tuple<A...> converted;
        // The fold runs left to right and && skips the rest after a failure, so err describes the
        // first bad argument.
        bool ok = true;
        ((ok = ok && convertOne<A>(std::get<I>(converted), args[I], err, I)), ...);
        if (!ok) return false;
        // Arguments are passed on as rvalues, so a method can take them by value or const
        // reference but not by non-const lvalue reference.
        std::apply(fn, std::move(converted));
        return true;
    }
    template <class A>
    static bool convertOne(A& out, const Value& v, std::string& err, std::size_t index) {
        // A parameter declared as Value takes whatever it is given, with no conversion that could
        // fail.
        if constexpr (std::is_same_v<A, Value>) {
            out = v;
            return true;
        } else {
            if (Codec<A>::fromValue(out, v, err)) return true;
            // Counts from 1 for the reader, so a failure at index 0 starts with "argument 1: ".
            err = "argument " + std::to_string(index + 1) + ": " + err;
            return false;
        }
    }
    template <class Call, class... A>
    static OpInfo makeOp(std::string name, Call call, std::tuple<A...>*) {
        OpInfo o;
        o.name = std::move(name);
        o.arity = sizeof...(A);
        o.call = [call](Component& c, const std::vector<Value>& args, std::string& err) {
            return convertArgs<A...>(args, err, [&](auto&&... conv) {
                call(static_cast<T&>(c), std::forward<decltype(conv)>(conv)...);
            });
        };
        return o;
    }

    TypeInfo& info_;
};

// Per-class type information, built on first use. Scene names come from the registry; classes
// that are never registered (test fixtures made in code) get their C++ name.
template <class T>
TypeInfo& typeInfoOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        // This name lasts until Registry::add replaces it with the content name.
        t.name = demangle(typeid(T).name());
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        // The type of &T::update names the class that declares the function. If nobody below
        // Component overrides it, the type is that of Component's own pointer; an override in T or
        // in a class between the two changes it, so inherited overrides count as well. The hooks
        // must be accessible and not overloaded for this to compile.
        if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) t.hooks |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>) {
            t.hooks |= kHookLateUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>) {
            t.hooks |= kHookFixedUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)> ||
                      !std::is_same_v<decltype(&T::onTriggerStay), decltype(&Component::onTriggerStay)> ||
                      !std::is_same_v<decltype(&T::onTriggerExit), decltype(&Component::onTriggerExit)>) {
            t.hooks |= kHookTriggers;
        }
        return t;
    }();
    // A second static, so that reflect runs once and fills a record already at its final address.
    // The reflect of T must not ask for typeInfoOf<T>() itself, since re-entering the
    // initialisation of a static is undefined.
    static const bool reflected = [] {
        // An inherited reflect that takes the base's Reflection does not match here. Such a class
        // gets a record without fields or a base link until it declares its own.
        if constexpr (requires(Reflection<T> & r) { T::reflect(r); }) {
            Reflection<T> r(info);
            T::reflect(r);
        }
        return true;
    }();
    (void)reflected;
    return info;
}

// Name -> class, for scenes, templates and scripts. Registration is explicit: every subsystem has
// one function that registers its classes, called from one place.
class Registry {
public:
    // The record is shared by all registries, so adding a class under a second name changes the
    // name in the record, while the earlier entry still leads to it. Adding another class under a
    // used name replaces that entry. The record is returned so the caller can extend it.
    template <class T>
    TypeInfo& add(std::string name) {
        TypeInfo& info = typeInfoOf<T>();
        info.name = name;
        // The key takes over the string, so info.name has to be set before this line.
        byName_[std::move(name)] = &info;
        return info;
    }
    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    // Does not own the records: they are function-local statics that last until the program ends.
    std::unordered_map<std::string, const TypeInfo*> byName_;
};

// Engine components (Transform, ...) under their content names.
void registerEngineComponents(Registry& registry);

}  // namespace sr
