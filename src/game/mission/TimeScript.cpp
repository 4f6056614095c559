#include "game/mission/TimeScript.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "game/mission/GameHandler.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr float kTick = 1;
constexpr float kZeroCheck = 0.5f;
constexpr float kStartWait = 3;

std::string twoDigits(float v) {
    const long n = std::lround(v);
    char buf[24];
    std::snprintf(buf, sizeof buf, n < 0 ? "-%02ld" : "%02ld", n < 0 ? -n : n);
    return buf;
}

std::string plainNumber(float v) {
    if (std::floor(v) == v && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

void TimeScript::reflect(Reflection<TimeScript>& r) {
    r.field("minutes", &TimeScript::minutes);
    r.field("seconds", &TimeScript::seconds);
    r.field("TimerText", &TimeScript::TimerText);
    r.field("TimerVal", &TimeScript::TimerVal);
    r.field("mm_ss", &TimeScript::mm_ss);
    r.field("Stop", &TimeScript::Stop);
    r.routine("TimeCounter", &TimeScript::TimeCounter);
    r.routine("delayedLevelFail", &TimeScript::delayedLevelFail);
    r.routine("TimerStart", &TimeScript::TimerStart);
}

std::string TimeScript::displayText(float timerVal, bool mmSs) {
    if (!mmSs) return plainNumber(timerVal);
    const float m = std::floor(timerVal / 60);
    const float s = std::fmod(timerVal, 60.0f);
    return twoDigits(m) + ":" + twoDigits(s);
}

void TimeScript::onEnable() {
    // Hiding the display stopped both; a second enable must not leave two chains ticking.
    stopRoutine("TimeCounter");
    stopRoutine("delayedLevelFail");
    startRoutine("TimeCounter");
    startRoutine("delayedLevelFail");
}

void TimeScript::start() {
    // The first second must already read like every later one ("01:30", not "90").
    if (Text* t = TimerText.get()) t->text = displayText(TimerVal, mm_ss);
}

bool TimeScript::missionWon() const {
    const GameHandler* gh = GameHandler::GH.get();
    return gh && (gh->isLevelComplete || gh->completionShown());
}

void TimeScript::show() {
    if (mm_ss) {
        minutes = std::floor(TimerVal / 60);
        seconds = std::fmod(TimerVal, 60.0f);
    }
    if (!Stop) {
        if (Text* t = TimerText.get()) t->text = displayText(TimerVal, mm_ss);
    }
}

Routine TimeScript::TimeCounter() {
    co_await waitSeconds(kTick);
    // The hostage is saved: the clock stops where it stands and can no longer fail the mission.
    if (missionWon()) Stop = true;
    if (!Stop) TimerVal -= 1;
    show();
    if (TimerVal < kRedBelow) {
        if (Text* t = TimerText.get()) t->color = kRed;
    }
    startRoutine("TimeCounter");
}

Routine TimeScript::delayedLevelFail() {
    co_await waitSeconds(kZeroCheck);
    if (TimerVal == 0 && !Stop && !missionWon()) timeOut();
    startRoutine("delayedLevelFail");
}

Routine TimeScript::TimerStart() {
    co_await waitSeconds(kStartWait);
    startRoutine("TimeCounter");
}

void TimeScript::timeOut() {
    // Held at 00:00 until the failure dialog hides the display.
    Stop = true;
    GameHandler* gh = GameHandler::GH.get();
    if (!gh) {
        engineLog().error(gameObject().path() + ": TimeScript: the time ran out but no mission controller is loaded");
        return;
    }
    // A continue would resume with no time left and fail again at once.
    if (uiHandler* ui = gh->uiHandlerScript.get()) {
        if (GameObject* button = ui->watchVideoButton.get()) button->setActive(false);
    }
    // Refuses a completion arriving while the failure dialog is on its way.
    gh->isLevelFailed = true;
    // The guarded path: a failure already under way (a death, a shot hostage) is not doubled.
    gh->levelFailHandler(1);
}

}  // namespace sr::game
