/*
 * Adds the consent dialog and the rate-us component to the registry, and passes run-value
 * registration on to Consent.
 */
#include "game/GameRegistration.h"
#include "game/ads/Consent.h"
#include "game/frontend/RateUsHandler.h"

namespace sr::game {

void registerConsentComponents(Registry& registry) {
    registry.add<Consent>("Consent");
    registry.add<RateUsHandler>("RateUsHandler");
}

void registerConsentRunValues(RunValues& values) { Consent::registerRunValues(values); }

}  // namespace sr::game
