/*
 * Turns device requests, made directly or by method name, into log lines, trace events and queue
 * entries, and holds the state of one exit dialog and one toast. record() puts each request both
 * in a lasting history and in a pending queue that takePending() empties. The toast ends only
 * through endOfFrame(), which counts its time down.
 */
#include "platform/services/DevicePlugin.h"

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace sr::services {

DevicePlugin::DevicePlugin(Engine& engine) : engine_(engine) {}

void DevicePlugin::callStatic(const std::string& className, const std::string& method,
                              const std::vector<std::string>& args) {
    if (method == "showExitDialog" && args.empty()) {
        showExitDialog();
    } else if (method == "showToast" && args.size() == 1) {
        showToast(args.front());
    } else {
        engine_.log().error("DevicePlugin: " + className + "." + method + " with " + std::to_string(args.size()) +
                            " argument(s) is not a method of the plug-in");
    }
}

void DevicePlugin::showExitDialog() {
    engine_.log().info("DevicePlugin: exit dialog");
    engine_.trace().event("device", {{"request", "showExitDialog"}});
    exitDialogOpen_ = true;
    record({Kind::ExitDialog, {}});
}

void DevicePlugin::showToast(const std::string& message) {
    engine_.log().info("DevicePlugin: toast \"" + message + "\"");
    engine_.trace().event("device", {{"request", "showToast"}, {"message", message}});
    toast_ = message;
    // A new toast replaces the current one and restarts the full time; it does not wait its turn.
    toastLeft_ = kToastSeconds;
    record({Kind::Toast, message});
}

void DevicePlugin::answerExitDialog(bool yes) {
    // A second answer finds the dialog closed and does nothing, so one dialog quits at most once.
    if (!exitDialogOpen_) return;
    exitDialogOpen_ = false;
    engine_.trace().event("device", {{"request", "exitDialogAnswer"}, {"yes", yes}});
    if (yes) engine_.service<Application>().quit();
}

std::deque<DevicePlugin::Request> DevicePlugin::takePending() {
    std::deque<Request> out;
    out.swap(pending_);
    return out;
}

void DevicePlugin::record(Request request) {
    history_.push_back(request);
    pending_.push_back(std::move(request));
}

void DevicePlugin::endOfFrame() {
    if (toastLeft_ <= 0) return;
    // With frames of 0.5 s, a 2.0 s toast reaches 0 on the fourth call.
    toastLeft_ -= engine_.time().unscaledDeltaTime();
    if (toastLeft_ <= 0) {
        toastLeft_ = 0;
        toast_.clear();
    }
}

}  // namespace sr::services
