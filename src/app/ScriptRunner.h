#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::app {

// One token of a script line: a word, a "quoted string", a [vector], or a (read).
struct ScriptToken {
    enum class Kind { Word, String, Vector, Read };
    Kind kind;
    std::string text;  // without quotes, brackets or parentheses
};

// Result of running one line.
struct ScriptOutcome {
    enum class Kind { Ok, Failed, Error };
    Kind kind = Kind::Ok;
    std::string message;  // Failed: "expected ..., got ..."; Error: what could not be run
    static ScriptOutcome ok() { return {}; }
    static ScriptOutcome failed(std::string m) { return {Kind::Failed, std::move(m)}; }
    static ScriptOutcome error(std::string m) { return {Kind::Error, std::move(m)}; }
};

// Runs scenario scripts: one command a line against the engine, stepping frames at a fixed rate.
// A failed expectation exits 1 naming its line; a line that cannot run exits 2.
class ScriptRunner {
public:
    ScriptRunner(Engine& engine, double fps, std::string defaultScene);

    int runFile(const std::filesystem::path& file, std::ostream& err);
    int runText(const std::string& text, const std::string& label, std::ostream& err);

    // Commands of later services (the UI's tap, the audio's expect-played, ...) plug in here.
    using Command = std::function<ScriptOutcome(ScriptRunner&, const std::vector<ScriptToken>& args)>;
    void addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

    // Helpers for commands ------------------------------------------------------------------
    Engine& engine() { return engine_; }
    void stepFrames(long frames);
    double fps() const { return fps_; }
    // The most frames one line may ask for, as `frames N` takes them: a length of play past it
    // is an error, not a count that wraps round to nothing.
    static constexpr long kMaxFrames = 2147483647;
    // Reads SECONDS of play (run, until, drag, look-at): a finite number from 0 up to kMaxFrames
    // at this rate. False with the reason otherwise ("run nan" or "run 1e30" is not a pause).
    bool parseSeconds(const ScriptToken& token, float& seconds, std::string& error) const;
    // Resolves an object path (see the scripting guide in the README).
    Ref<GameObject> resolvePath(const ScriptToken& token, std::string& error);
    bool parseValue(const std::vector<ScriptToken>& tokens, std::size_t& at, Value& out, std::string& error);
    std::size_t framesSinceStart() const { return frames_; }

private:
    ScriptOutcome runLine(const std::vector<ScriptToken>& tokens);
    ScriptOutcome expectForm(const std::vector<ScriptToken>& tokens, std::size_t first);
    void ensureScene();
    bool readMember(const ScriptToken& read, Value& out, std::string& error);
    Component* componentOn(GameObject& go, const std::string& type, std::string& error);

    Engine& engine_;
    double fps_;
    std::string defaultScene_;
    bool sceneStarted_ = false;
    std::size_t frames_ = 0;
    std::map<std::string, Ref<GameObject>> handles_;
    std::map<std::string, Command> commands_;
};

// Splits one line; false with an error for an unclosed quote, bracket or parenthesis.
bool tokenizeScriptLine(const std::string& line, std::vector<ScriptToken>& out, std::string& error);

// Compares an actual value with an expected one under ==, !=, <, <=, >, >= or ~= (1e-4
// relative, or absolute `tolerance` when given). False with `error` when the operator does not
// apply to the values.
bool compareValues(const Value& actual, const std::string& op, const Value& expected, const float* tolerance,
                   bool& result, std::string& error);

}  // namespace sr::app
