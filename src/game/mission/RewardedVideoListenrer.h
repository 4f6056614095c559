#pragma once

namespace sr::game {

// What receives the reward when a rewarded video has been watched to the end. The mission HUD is
// one: its continue after a failed mission revives the player.
class RewardedVideoListenrer {
public:
    virtual ~RewardedVideoListenrer() = default;
    virtual void RewardedVideoComplete() = 0;
};

}  // namespace sr::game
