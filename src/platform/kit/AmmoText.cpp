/*
 * Shows two numbers in two Text components, rewriting each only when its number, format or offset
 * differs from what was last written. awake fills empty text slots and records the resting
 * positions; after that lateUpdate and SetAmmo both go through refresh, which checks the Shown
 * record, builds the string with formatCount and places the text.
 */
#include "platform/kit/AmmoText.h"

#include <vector>

namespace sr::kit {

std::string formatCount(const std::string& format, int number) {
    static constexpr std::string_view kSlot = "{n}";
    const std::string digits = std::to_string(number);
    std::string out;
    // Kept just past the last slot found in the format, so inserted digits are not searched again.
    // With 30, "/ {n}" becomes "/ 30"; a format without a slot comes out unchanged.
    std::size_t from = 0;
    for (std::size_t at = format.find(kSlot); at != std::string::npos; at = format.find(kSlot, from)) {
        out.append(format, from, at - from);
        out += digits;
        from = at + kSlot.size();
    }
    out.append(format, from, std::string::npos);
    return out;
}

void AmmoText::reflect(Reflection<AmmoText>& r) {
    r.field("bullets", &AmmoText::bullets);
    r.field("ammo", &AmmoText::ammo);
    r.field("bulletsText", &AmmoText::bulletsText);
    r.field("ammoText", &AmmoText::ammoText);
    r.field("bulletsFormat", &AmmoText::bulletsFormat);
    r.field("ammoFormat", &AmmoText::ammoFormat);
    r.field("bulletsOffset", &AmmoText::bulletsOffset);
    r.field("ammoOffset", &AmmoText::ammoOffset);
    r.op("SetAmmo", &AmmoText::SetAmmo);
}

void AmmoText::awake() {
    if (!bulletsText || !ammoText) {
        const std::vector<Text*> found = gameObject().getComponentsInChildren<Text>(true);
        std::size_t next = 0;
        // Both calls share next, so the second slot carries on where the first stopped, and a Text
        // already held by either slot is passed over. A slot stays empty when the list runs out.
        auto take = [&](Ref<Text>& slot) {
            while (!slot && next < found.size()) {
                Text* t = found[next++];
                if (t != bulletsText.get() && t != ammoText.get()) slot = t;
            }
        };
        take(bulletsText);
        take(ammoText);
    }
    auto restOf = [](const Ref<Text>& t) {
        const RectTransform* rt = t ? t->getComponent<RectTransform>() : nullptr;
        return rt ? rt->anchoredPosition : glm::vec2(0, 0);
    };
    // Read before the first refresh moves anything, since offsets are measured from here.
    bulletsRest_ = restOf(bulletsText);
    ammoRest_ = restOf(ammoText);
    lateUpdate();
}

void AmmoText::SetAmmo(int bulletsInMagazine, int ammoLeft) {
    bullets = bulletsInMagazine;
    ammo = ammoLeft;
    lateUpdate();
}

void AmmoText::lateUpdate() {
    refresh(bulletsText.get(), bullets, bulletsFormat, bulletsOffset, bulletsRest_, bulletsShown_);
    refresh(ammoText.get(), ammo, ammoFormat, ammoOffset, ammoRest_, ammoShown_);
}

void AmmoText::refresh(Text* text, int number, const std::string& format, const glm::vec2& offset, glm::vec2& rest,
                       Shown& shown) {
    if (!text) return;
    if (shown.valid && shown.number == number && shown.format == format && shown.offset == offset) return;
    text->text = formatCount(format, number);
    // Placed from the resting position, not the current one, so repeated refreshes do not add up
    // the offset.
    if (auto* rt = text->getComponent<RectTransform>()) rt->anchoredPosition = rest + offset;
    shown = {number, format, offset, true};
}

}  // namespace sr::kit
