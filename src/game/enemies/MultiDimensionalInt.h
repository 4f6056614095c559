#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::game {

// One wave of a wave spawner: how many NPCs of each type, how many at a time, the pause before
// each group and the templates to make them from. A plain record, written in content as
//   {"NpcCounts": [3, 2], "NpcLoads": [1, 1], "NpcDelay": [2.0, 4.5], "NpcTypes": [{"template": "Robber"}]}
// (every key optional) wherever a component holds one or a list of them.
struct MultiDimensionalInt {
    std::vector<int> NpcCounts;
    std::vector<int> NpcLoads;
    std::vector<float> NpcDelay;
    std::vector<TemplateRef> NpcTypes;
};

}  // namespace sr::game

namespace sr {

// Lets components reflect MultiDimensionalInt fields as data: a JSON object with the four keys in
// content, a list of the four lists for scripts and the trace.
template <>
struct Codec<game::MultiDimensionalInt> {
    static std::string typeName() { return "MultiDimensionalInt"; }
    static bool fromJson(game::MultiDimensionalInt& m, const Json& j, FieldLoader& l);
    static Value toValue(const game::MultiDimensionalInt& m);
    static bool fromValue(game::MultiDimensionalInt& m, const Value& v, std::string& err);
};

}  // namespace sr
