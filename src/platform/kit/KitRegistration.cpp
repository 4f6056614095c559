/*
 * Adds four record and link types to the registry under fixed string names, then hands the same
 * registry to the three family functions, so one call covers the kit.
 */
#include "platform/kit/KitRegistration.h"

#include "platform/kit/DesktopLink.h"
#include "platform/kit/InputRecord.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::kit {

void registerKitComponents(Registry& registry) {
    registry.add<InputRecord>("InputRecord");
    registry.add<WeaponPoseRecord>("WeaponPoseRecord");
    registry.add<NpcRecord>("NpcRecord");
    registry.add<DesktopLink>("DesktopLink");
    registerPlayerRigComponents(registry);
    registerNpcKitComponents(registry);
    registerPresentationComponents(registry);
}

}  // namespace sr::kit
