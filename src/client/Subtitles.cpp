/*
 * Loads the table of spoken lines and works out which of them are on screen at a given time. Once
 * a frame the watcher asks the audio system which clips started since its last look, finds their
 * lines in the table and starts them on the track. It then reports watched sources that fell
 * silent and prunes lines that are over. The track knows a source only by the id the watcher gave
 * it, and the ids that survive pruning decide which sources stay watched.
 */
#include "client/Subtitles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/AudioClip.h"
#include "platform/engine/ContentFile.h"

namespace sr::client {

namespace {

// A source that reads silent this close to its clip's end has simply finished.
constexpr double kEndSlackSeconds = 0.05;

}  // namespace

// Builds the whole table in a local map and moves it into place only once every entry has passed,
// so a failed reload keeps the old lines. A missing speaker is accepted, a missing text is not.
bool SubtitleTable::parse(const std::string& text, const std::string& label, std::string& error) {
    nlohmann::json doc;
    if (!parseContentJson(text, label, doc, error)) return false;
    if (!doc.is_object()) {
        error = label + ": expected an object with \"lines\", got " + jsonExcerpt(doc);
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "lines") {
            error = label + ": unknown entry \"" + Log::printable(key) + "\"";
            return false;
        }
    }
    const auto it = doc.find("lines");
    if (it == doc.end() || !it->is_object()) {
        error = label + ": lines: expected an object of clip names, got " +
                (it == doc.end() ? std::string("nothing") : jsonExcerpt(*it));
        return false;
    }
    std::map<std::string, SubtitleLine, std::less<>> read;
    for (const auto& [clip, entry] : it->items()) {
        const std::string where = label + ": lines.\"" + Log::printable(clip) + "\"";
        if (clip.empty()) {
            error = where + ": a clip name is needed";
            return false;
        }
        if (!entry.is_object()) {
            error = where + ": expected {\"speaker\": ..., \"text\": ...}, got " + jsonExcerpt(entry);
            return false;
        }
        SubtitleLine line;
        for (const auto& [field, value] : entry.items()) {
            if (field != "speaker" && field != "text") {
                error = where + ": unknown field \"" + Log::printable(field) + "\"";
                return false;
            }
            if (!value.is_string()) {
                error = where + "." + field + ": expected a string, got " + jsonExcerpt(value);
                return false;
            }
            (field == "speaker" ? line.speaker : line.text) = value.get<std::string>();
        }
        // Also catches an entry without a "text" field, since the line starts out empty.
        if (line.text.empty()) {
            error = where + ".text: the line is empty";
            return false;
        }
        read.emplace(clip, std::move(line));
    }
    lines_ = std::move(read);
    return true;
}

bool SubtitleTable::load(const std::filesystem::path& file, const std::string& label, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = label + ": cannot read the file";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text, label, error);
}

// The pointer leads into the table, so it holds only until the next successful parse replaces the
// map.
const SubtitleLine* SubtitleTable::find(std::string_view clip) const {
    const auto it = lines_.find(clip);
    return it == lines_.end() ? nullptr : &it->second;
}

void SubtitleTrack::start(std::uint64_t source, const std::string& clip, const SubtitleLine& line, double now,
                          double seconds) {
    // Only the same clip on the same source is replaced; another clip's line on that source stays.
    // Appending the new entry also makes a restarted line the newest, which visible() relies on.
    lines_.erase(std::remove_if(lines_.begin(),
                                lines_.end(),
                                [&](const Shown& s) { return s.source == source && s.clip == clip; }),
                 lines_.end());
    Shown s;
    s.source = source;
    s.clip = clip;
    s.line = line;
    s.start = now;
    s.soundEnd = now + std::max(seconds, 0.0);
    // A 0.8 second clip started at 10 has soundEnd 10.8 but end 11.5; a 4 second clip has both at
    // 14.
    s.end = std::max(s.soundEnd, now + kMinSeconds);
    lines_.push_back(std::move(s));
}

void SubtitleTrack::silenced(std::uint64_t source, double now) {
    for (Shown& s : lines_) {
        // With soundEnd 10.8, silence at 10.5 cuts the line at once, while silence at 10.78 is
        // taken as the natural end and leaves the reading time. The watcher repeats this call
        // every frame the source is silent, and the min keeps an end already set from moving
        // later.
        if (s.source == source && now < s.soundEnd - kEndSlackSeconds) s.end = std::min(s.end, now);
    }
}

std::vector<SubtitleTrack::Shown> SubtitleTrack::visible(double now) const {
    std::vector<Shown> out;
    for (const Shown& s : lines_) {
        if (now >= s.start && now < s.end) out.push_back(s);
    }
    // Lines are stored in the order they started, so dropping from the front keeps the newest.
    if (out.size() > kMaxShown) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kMaxShown));
    return out;
}

std::vector<std::uint64_t> SubtitleTrack::prune(double now) {
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [&](const Shown& s) { return now >= s.end; }),
                 lines_.end());
    std::vector<std::uint64_t> sources;
    for (const Shown& s : lines_) {
        // A source with several lines up is listed once.
        if (std::find(sources.begin(), sources.end(), s.source) == sources.end()) sources.push_back(s.source);
    }
    return sources;
}

// Ids are never reused. A source dropped from the watch list and heard again gets a new one, which
// is harmless because it is dropped only when no line carries its old id.
std::uint64_t SubtitleWatcher::idOf(AudioSource& source) {
    for (const Watched& w : watched_) {
        if (w.source.get() == &source) return w.id;
    }
    watched_.push_back({nextId_, Ref<AudioSource>(&source)});
    return nextId_++;
}

// The order matters: starts, then silences, then pruning. A clip that started and was stopped
// before this look gets its line and loses it again within the same call.
void SubtitleWatcher::update(AudioSystem& audio, double now) {
    if (audio.startSerial() > seenSerial_) {
        for (AudioSource* source : audio.sources()) {
            if (!source || source->lastStartSerial() <= seenSerial_) continue;
            for (const std::string& clip : source->clipsStartedAfter(seenSerial_)) {
                const SubtitleLine* line = table.find(clip);
                if (!line) continue;
                const auto sound = audio.clip(clip);
                // Playing backwards takes as long as forwards, hence the absolute value: 3 seconds
                // at pitch 1.5 or -1.5 sound for 2.
                const float speed = std::fabs(source->pitch);
                // A held clip (pitch 0) sounds until something stops it; the reading time holds it up.
                const double seconds = sound && speed > 0 ? sound->lengthSeconds() / speed : 0.0;
                track.start(idOf(*source), clip, *line, now, seconds);
            }
        }
        // Moved on only after the loop, because every source is compared with the old serial.
        seenSerial_ = audio.startSerial();
    }
    for (const Watched& w : watched_) {
        const AudioSource* s = w.source.get();
        if (!s || !s->isActiveAndEnabled() || !s->isPlaying()) track.silenced(w.id, now);
    }
    const std::vector<std::uint64_t> live = track.prune(now);
    watched_.erase(std::remove_if(watched_.begin(),
                                  watched_.end(),
                                  [&](const Watched& w) {
                                      return std::find(live.begin(), live.end(), w.id) == live.end();
                                  }),
                   watched_.end());
}

}  // namespace sr::client
