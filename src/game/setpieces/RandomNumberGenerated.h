#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::game {

// The vault code of this mission load. The digit wheels read it through `RNG`, the instance
// created last (one per gameplay scene).
class RandomNumberGenerated final : public Component {
public:
    static void reflect(Reflection<RandomNumberGenerated>& r);

    void awake() override;
    void start() override;
    void onDestroy() override;

    int RandomNumber = 0;
    std::vector<int> RandomNumArray;

    static inline Ref<RandomNumberGenerated> RNG;
};

}  // namespace sr::game
