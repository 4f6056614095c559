#pragma once

#include <iosfwd>
#include <string>

namespace sr {
class Scene;
}

namespace sr::app::autoplay {

class BotHands;

// The front end as a player goes through it: the splash, the consent question, the rate-us
// prompt, Play, the level's button and the gun shop, up to the mission's scene running.
class MenuRoute {
public:
    MenuRoute(BotHands& hands, std::ostream& log) : hands_(hands), log_(log) {}

    // From a fresh engine: loads the splash and waits for the main menu.
    bool startFromSplash();
    // From the main menu (or the gun selection it opens on after a mission's Next) into the
    // mission `level`; true once the gameplay scene runs. `left` is the mission scene just left
    // (null at first): its Next may load the menu or, between the stealth levels, the next
    // mission itself.
    bool enterMission(int level, const Scene* left);

    const std::string& problem() const { return problem_; }

private:
    bool answerPrompts();
    bool tapCalling(const char* op, double timeoutSeconds);
    bool pickLevel(int level);
    bool shopAndSelect();
    bool waitForScene(const std::string& name, double timeoutSeconds);
    bool fail(std::string why);

    BotHands& hands_;
    std::ostream& log_;
    std::string problem_;
};

}  // namespace sr::app::autoplay
