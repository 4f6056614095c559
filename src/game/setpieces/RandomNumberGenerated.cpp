/*
 * Draws the code at start, shows it on the first child's text and splits it into the digits that
 * the wheels compare. awake publishes the instance in RNG, but the digits are there only once
 * start has run.
 */
#include "game/setpieces/RandomNumberGenerated.h"

#include <string>

namespace sr::game {

namespace {
// Four-digit codes only: the panel has four wheels.
constexpr int kLowestCode = 1000;
constexpr int kCodeEnd = 9999;
constexpr int kDigits = 4;
}  // namespace

void RandomNumberGenerated::reflect(Reflection<RandomNumberGenerated>& r) {
    r.field("RandomNumber", &RandomNumberGenerated::RandomNumber);
    r.field("RandomNumArray", &RandomNumberGenerated::RandomNumArray);
}

void RandomNumberGenerated::awake() { RNG = this; }

void RandomNumberGenerated::onDestroy() {
    // A newer instance may have taken RNG over by now, and its link must stay.
    if (RNG.sameAs(this)) RNG = nullptr;
}

void RandomNumberGenerated::start() {
    RandomNumber = random().range(kLowestCode, kCodeEnd);
    if (Transform* shown = transform().child(0)) {
        if (Text* t = shown->gameObject().getComponent<Text>()) t->text = std::to_string(RandomNumber);
    }
    // The wheels compare against the digits, thousands first.
    if (RandomNumArray.size() < static_cast<std::size_t>(kDigits)) {
        engineLog().error(gameObject().path() + ": RandomNumberGenerated.RandomNumArray: needs " +
                          std::to_string(kDigits) + " entries, has " + std::to_string(RandomNumArray.size()));
        RandomNumArray.resize(kDigits, 0);
    }
    // Peels digits off from the right: 4072 gives 2, 7, 0, 4 for indexes 3 down to 0. RandomNumber
    // is used up and ends at 0, so afterwards the code stands in the text and the array.
    for (int i = kDigits - 1; i >= 0; --i) {
        RandomNumArray[static_cast<std::size_t>(i)] = RandomNumber % 10;
        RandomNumber /= 10;
    }
}

}  // namespace sr::game
