#include "game/mission/AdsUtility.h"

#include "game/NotBuiltYet.h"

namespace sr::game {

void AdsUtility::hideBanner(Engine& engine) { notBuiltYet(engine, "AdsUtility.hideBanner"); }

}  // namespace sr::game
