/*
 * Adds the kit's NPC, prop and effect components to the Registry it is given, each as a class
 * paired with a name string. The string is independent of the C++ identifier, so renaming a class
 * leaves its registered name as it was; the includes supply the class definitions that the
 * template arguments name.
 */
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/MineProp.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/RemoveBody.h"
#include "platform/kit/ShellMotion.h"
#include "platform/kit/WaypointGroup.h"
#include "platform/kit/WeaponEffects.h"

namespace sr::kit {

void registerNpcKitComponents(Registry& registry) {
    registry.add<NpcRegistry>("NpcRegistry");
    registry.add<NpcSpawner>("NpcSpawner");
    registry.add<WaypointGroup>("WaypointGroup");
    registry.add<BreakableProp>("BreakableProp");
    registry.add<ExplosiveProp>("ExplosiveProp");
    registry.add<MineProp>("MineProp");
    registry.add<FallingProp>("FallingProp");
    registry.add<WeaponEffects>("WeaponEffects");
    registry.add<ShellMotion>("ShellMotion");
    registry.add<RemoveBody>("RemoveBody");
}

}  // namespace sr::kit
