#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace sr::client {

// What a voice clip says, and who says it.
struct SubtitleLine {
    std::string speaker;  // "Robber", "Hostage", "Agent"
    std::string text;
    // "Robber: Hey! Stop right there!"
    std::string shown() const { return speaker.empty() ? text : speaker + ": " + text; }
};

// content/subtitles.json: the line of every voice clip, by the clip's sound name:
//     {"lines": {"HeyStop": {"speaker": "Robber", "text": "Hey! Stop right there!"}, ...}}
class SubtitleTable {
public:
    // Errors are "LABEL: place: message", and leave the table as it was.
    bool parse(const std::string& text, const std::string& label, std::string& error);
    bool load(const std::filesystem::path& file, const std::string& label, std::string& error);
    const SubtitleLine* find(std::string_view clip) const;
    const std::map<std::string, SubtitleLine, std::less<>>& lines() const { return lines_; }

private:
    std::map<std::string, SubtitleLine, std::less<>> lines_;
};

// Which lines are up when. A line shows from the moment its clip starts for as long as the clip
// sounds, and never for less than a reading's worth; a source that stops early (a cut scene
// skipped, a source switched off) takes its line away at once. The newest lines are kept when
// more talk at once than fit.
class SubtitleTrack {
public:
    static constexpr double kMinSeconds = 1.5;
    static constexpr std::size_t kMaxShown = 2;

    struct Shown {
        std::uint64_t source = 0;
        std::string clip;
        SubtitleLine line;
        double start = 0;
        double soundEnd = 0;  // when the clip stops sounding by itself
        double end = 0;       // when the line goes
    };

    // `clip` started on `source` at `now` and sounds for `seconds`. The same clip started again
    // on the same source replaces its line.
    void start(std::uint64_t source, const std::string& clip, const SubtitleLine& line, double now, double seconds);
    // `source` fell silent at `now`: its lines whose clips had not yet ended go.
    void silenced(std::uint64_t source, double now);
    // Oldest first.
    std::vector<Shown> visible(double now) const;
    // The sources of lines still up at `now` (what to keep watching), and drops the rest.
    std::vector<std::uint64_t> prune(double now);

private:
    std::vector<Shown> lines_;
};

// Follows the scene's audio sources for clips with a line, and keeps the track.
class SubtitleWatcher {
public:
    SubtitleTable table;
    SubtitleTrack track;

    // Looks at the sources once a frame, after the engine stepped; `now` is real seconds.
    void update(AudioSystem& audio, double now);

private:
    struct Watched {
        std::uint64_t id;
        Ref<AudioSource> source;
    };
    std::uint64_t idOf(AudioSource& source);

    std::uint64_t seenSerial_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<Watched> watched_;
};

}  // namespace sr::client
