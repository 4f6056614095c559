/*
 * Converts the wave record between JSON content, a script Value and the struct itself. JSON
 * loading tolerates gaps but not misspellings: a missing key leaves its member as it was, while an
 * unknown one fails the load. It also carries on after an error, so some members may already be
 * changed when it returns false; the script direction changes all four or none. toValue and
 * fromValue share one fixed list order, so a change to either needs the same change in the other.
 */
#include "game/enemies/MultiDimensionalInt.h"

#include <string_view>

namespace sr {

namespace {

using game::MultiDimensionalInt;

constexpr std::string_view kKeys[] = {"NpcCounts", "NpcLoads", "NpcDelay", "NpcTypes"};

// Loads one key of the record, with the key in the place an error names.
template <class M>
bool loadKey(M& member, const Json& j, std::string_view key, FieldLoader& l) {
    if (!j.contains(key)) return true;
    // Restored after the load, failed or not; otherwise the next key's errors would name
    // ".NpcCounts.NpcLoads" instead of ".NpcLoads".
    const std::string outer = l.fieldSuffix;
    l.fieldSuffix = outer + "." + std::string(key);
    const bool ok = Codec<M>::fromJson(member, j[std::string(key)], l);
    l.fieldSuffix = outer;
    return ok;
}

}  // namespace

bool Codec<MultiDimensionalInt>::fromJson(MultiDimensionalInt& m, const Json& j, FieldLoader& l) {
    if (!j.is_object()) return detail::failType(l, "an object with NpcCounts, NpcLoads, NpcDelay and NpcTypes", j);
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        (void)value;
        bool known = false;
        for (std::string_view k : kKeys) known = known || key == k;
        if (!known) {
            l.fail("unknown key \"" + key + "\" (expected NpcCounts, NpcLoads, NpcDelay or NpcTypes)");
            ok = false;
        }
    }
    // The call stands left of && so that it still runs when ok is already false; swapped, one bad
    // key would hide errors in later ones.
    ok = loadKey(m.NpcCounts, j, kKeys[0], l) && ok;
    ok = loadKey(m.NpcLoads, j, kKeys[1], l) && ok;
    ok = loadKey(m.NpcDelay, j, kKeys[2], l) && ok;
    ok = loadKey(m.NpcTypes, j, kKeys[3], l) && ok;
    return ok;
}

Value Codec<MultiDimensionalInt>::toValue(const MultiDimensionalInt& m) {
    return Value(ValueList{Codec<std::vector<int>>::toValue(m.NpcCounts),
                           Codec<std::vector<int>>::toValue(m.NpcLoads),
                           Codec<std::vector<float>>::toValue(m.NpcDelay),
                           Codec<std::vector<TemplateRef>>::toValue(m.NpcTypes)});
}

bool Codec<MultiDimensionalInt>::fromValue(MultiDimensionalInt& m, const Value& v, std::string& err) {
    const ValueList* list = v.as<ValueList>();
    if (!list || list->size() != 4) {
        err = "expected [NpcCounts, NpcLoads, NpcDelay, NpcTypes], got " + v.describe();
        return false;
    }
    // Built aside, so a bad entry leaves the record as it was.
    MultiDimensionalInt out;
    if (!Codec<std::vector<int>>::fromValue(out.NpcCounts, (*list)[0], err) ||
        !Codec<std::vector<int>>::fromValue(out.NpcLoads, (*list)[1], err) ||
        !Codec<std::vector<float>>::fromValue(out.NpcDelay, (*list)[2], err) ||
        !Codec<std::vector<TemplateRef>>::fromValue(out.NpcTypes, (*list)[3], err)) {
        return false;
    }
    m = std::move(out);
    return true;
}

}  // namespace sr
