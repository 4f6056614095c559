/*
 * Adds a script command that checks whether an object has started a sound since the last such
 * check. It compares start serials from the audio system with a remembered mark, then moves the
 * mark forward. The mark belongs to the runner's command and not to one object, so checking one
 * object also puts earlier starts on the others out of reach of the next check.
 */
#include "app/AudioScriptCommands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioSource.h"

namespace sr::app {

void addAudioScriptCommands(ScriptRunner& runner) {
    // Held through a shared pointer because the handler outlives this function, and copies of it
    // must move the same mark. Sounds started before registration do not count.
    auto mark = std::make_shared<std::uint64_t>(runner.engine().service<AudioSystem>().startSerial());
    runner.addCommand("expect-played", [mark](ScriptRunner& r, const std::vector<ScriptToken>& args) {
        using Kind = ScriptToken::Kind;
        if (args.empty() || args.size() > 2 ||
            (args.size() == 2 && args[1].kind != Kind::String && args[1].kind != Kind::Word)) {
            return ScriptOutcome::error("expect-played PATH [\"clip\"]");
        }
        std::string error;
        Ref<GameObject> go = r.resolvePath(args[0], error);
        if (!go) {
            // Destruction is recognised by the wording of resolvePath's message, so the two must
            // change together. It counts as a failed expectation, while other unresolved paths are
            // script errors.
            if (error.find("is destroyed") != std::string::npos) {
                return ScriptOutcome::failed("expected " + args[0].text + " to start a sound, got destroyed");
            }
            return ScriptOutcome::error(error);
        }
        const std::vector<AudioSource*> sources = go->getComponents<AudioSource>();
        if (sources.empty()) return ScriptOutcome::error("no AudioSource on " + go->path());
        const std::string clip = args.size() == 2 ? args[1].text : std::string();

        // The old mark is kept for this check and the new one stored at once, so a failed check
        // uses up its starts too. With a mark of 5 and a current serial of 9, serials 6 to 9 count
        // now and the next check begins after 9. The error returns above leave the mark alone.
        const std::uint64_t since = *mark;
        *mark = r.engine().service<AudioSystem>().startSerial();
        std::vector<std::string> started;
        for (const AudioSource* s : sources) {
            // One matching source is enough; the names gathered below serve only the failure
            // message.
            if (s->lastStartSerial(clip) > since) return ScriptOutcome::ok();
            for (auto& name : s->clipsStartedAfter(since)) started.push_back("\"" + name + "\"");
        }
        std::string got = "no start";
        if (!started.empty()) {
            got = started.front();
            for (std::size_t i = 1; i < started.size(); ++i) got += ", " + started[i];
        }
        const std::string what = clip.empty() ? "a sound" : "\"" + clip + "\"";
        return ScriptOutcome::failed("expected " + go->path() + " to start " + what +
                                     " since the previous expect-played, got " + got);
    });
}

}  // namespace sr::app
