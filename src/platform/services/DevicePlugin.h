#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::services {

// The device utility plug-in: the app's exit confirmation and short transient messages. Nothing
// is drawn here: each request is logged, traced as a "device" event and queued for the client,
// which shows it and answers the exit dialog (Yes quits through the Application). Headless runs
// keep the queue and the current toast for tests and scripts.
class DevicePlugin final : public EngineService {
public:
    static constexpr float kToastSeconds = 2.0f;  // real time, so a toast ends behind a dialog

    enum class Kind { ExitDialog, Toast };
    struct Request {
        Kind kind = Kind::Toast;
        std::string message;  // the toast's text; empty for the exit dialog
    };

    explicit DevicePlugin(Engine& engine);

    // The bridge's form: a static method of a plug-in class by name. "showExitDialog" takes no
    // argument, "showToast" one; anything else is refused with an error naming the call.
    void callStatic(const std::string& className, const std::string& method, const std::vector<std::string>& args = {});

    void showExitDialog();
    void showToast(const std::string& message);

    bool exitDialogOpen() const { return exitDialogOpen_; }
    // The player's answer; Yes quits at the end of the frame. Without an open dialog: nothing.
    void answerExitDialog(bool yes);

    // The toast on screen now (empty when none) and its real seconds left.
    const std::string& currentToast() const { return toast_; }
    float toastSecondsLeft() const { return toastLeft_; }

    // Every request since the start, for the client's drawing and for tests.
    const std::vector<Request>& history() const { return history_; }
    // The requests the client has not taken yet; taking empties the queue.
    std::deque<Request> takePending();

    void endOfFrame() override;

private:
    void record(Request request);

    Engine& engine_;
    bool exitDialogOpen_ = false;
    std::string toast_;
    float toastLeft_ = 0;
    std::vector<Request> history_;
    std::deque<Request> pending_;
};

}  // namespace sr::services
