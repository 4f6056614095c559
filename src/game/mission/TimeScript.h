#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::game {

// The countdown of the timed hostage rescue. It sits on the HUD's countdown display and runs only
// while that display is shown: hiding it stops both routines and showing it again resumes from the
// time left, so the countdown stands still behind the pause, objective and end dialogs. At zero it
// fails the mission once; once the mission is won it freezes.
class TimeScript final : public Component {
public:
    static void reflect(Reflection<TimeScript>& r);

    static constexpr float kRedBelow = 30;  // s left under which the text turns red for good

    void onEnable() override;
    void start() override;

    Routine TimeCounter();       // one tick a second
    Routine delayedLevelFail();  // the zero check, twice a second
    Routine TimerStart();        // a tick chain that begins after 3 s

    // What the display shows for `timerVal` seconds left: "01:05" in minutes-and-seconds mode,
    // the plain number of seconds otherwise.
    static std::string displayText(float timerVal, bool mmSs);

    float minutes = 0;
    float seconds = 0;
    Ref<Text> TimerText;
    float TimerVal = 0;
    bool mm_ss = false;
    bool Stop = false;

private:
    bool missionWon() const;
    void timeOut();
    void show();
};

}  // namespace sr::game
