#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine.h"

namespace sr::kit {

// The on-screen ammunition count: the rounds in the magazine and the rounds left in reserve,
// each in a Text of its own. The weapon feeds it every physics step (SetAmmo, or the two fields
// directly); the texts are rewritten when a number changes.
//
// Each format has "{n}" where the number goes ("{n}" alone by default; "/ {n}" puts a slash
// before the reserve). Each text is moved by its offset (reference pixels) from where content
// placed it. With no text named, the first and second Text on the object or below it are used.
class AmmoText final : public Component {
public:
    static void reflect(Reflection<AmmoText>& r);

    int bullets = 0;
    int ammo = 0;
    Ref<Text> bulletsText;
    Ref<Text> ammoText;
    std::string bulletsFormat = "{n}";
    std::string ammoFormat = "{n}";
    glm::vec2 bulletsOffset{0, 0};
    glm::vec2 ammoOffset{0, 0};

    void SetAmmo(int bulletsInMagazine, int ammoLeft);

    void awake() override;
    void lateUpdate() override;

private:
    struct Shown {
        int number = 0;
        std::string format;
        glm::vec2 offset{0, 0};
        bool valid = false;
    };
    static void refresh(Text* text, int number, const std::string& format, const glm::vec2& offset, glm::vec2& rest,
                        Shown& shown);

    glm::vec2 bulletsRest_{0, 0};
    glm::vec2 ammoRest_{0, 0};
    Shown bulletsShown_, ammoShown_;
};

// The format with every "{n}" replaced by the number.
std::string formatCount(const std::string& format, int number);

}  // namespace sr::kit
