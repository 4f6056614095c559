/*
 * Registers with the runner one command that checks its argument, then that a dialog is open, and
 * only then passes the answer to the device service.
 */
#include "app/DeviceScriptCommands.h"

#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/services/DevicePlugin.h"

namespace sr::app {

void addDeviceScriptCommands(ScriptRunner& runner) {
    runner.addCommand("answer-exit-dialog", [](ScriptRunner& r, const std::vector<ScriptToken>& args) {
        if (args.size() != 1 || (args[0].text != "yes" && args[0].text != "no")) {
            return ScriptOutcome::error("answer-exit-dialog yes|no");
        }
        auto& device = r.engine().service<services::DevicePlugin>();
        // A failure rather than an error: the line is well formed, the game is just not in the
        // expected state.
        if (!device.exitDialogOpen()) return ScriptOutcome::failed("expected an open exit dialog, got none");
        device.answerExitDialog(args[0].text == "yes");
        return ScriptOutcome::ok();
    });
}

}  // namespace sr::app
