#include "platform/kit/NpcRecord.h"

namespace sr::kit {

void NpcRecord::reflect(Reflection<NpcRecord>& r) {
    r.field("factionNum", &NpcRecord::factionNum);
    r.field("eyeHeight", &NpcRecord::eyeHeight);
    r.field("sneakRangeMod", &NpcRecord::sneakRangeMod);
    r.field("heardPlayer", &NpcRecord::heardPlayer);
    r.field("target", &NpcRecord::target);
    r.field("TargetAIComponent", &NpcRecord::TargetAIComponent);
    r.field("targetEyeHeight", &NpcRecord::targetEyeHeight);
    r.field("lastVisibleTargetPosition", &NpcRecord::lastVisibleTargetPosition);
}

}  // namespace sr::kit
