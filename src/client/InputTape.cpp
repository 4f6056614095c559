/*
 * Converts between SDL input events and a text tape of lines that begin with a frame number.
 * InputTape::parse checks a whole text and fills a list of events and window sizes, a list of step
 * lengths and an optional end; replay then asks, frame by frame, for what is due, moving one
 * shared position forward. InputRecorder goes the other way: record writes events through
 * InputTape::describe, and stepped writes changes of size and step length before moving to the
 * next frame. Frame numbers never go down within a tape, and the replay loops rely on that.
 */
#include "client/InputTape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "client/ClientInput.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// The words left, right and middle are the ones buttonName writes, so the two must change
// together.
bool buttonFromName(const std::string& name, Uint8& out) {
    if (name == "left") out = SDL_BUTTON_LEFT;
    else if (name == "right") out = SDL_BUTTON_RIGHT;
    else if (name == "middle") out = SDL_BUTTON_MIDDLE;
    else return false;
    return true;
}

const char* buttonName(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return "left";
        case SDL_BUTTON_RIGHT: return "right";
        case SDL_BUTTON_MIDDLE: return "middle";
        // Null tells describe that the tape has no word for this button, and the event is not
        // recorded.
        default: return nullptr;
    }
}

// Reads the rest of a line as whole numbers; false when any is missing, not a number or extra
// words follow.
bool numbers(std::istringstream& in, std::vector<long>& out, std::size_t min, std::size_t max) {
    std::string word;
    while (in >> word) {
        std::size_t used = 0;
        long v = 0;
        try {
            v = std::stol(word, &used);
        } catch (...) {
            return false;
        }
        // stol stops at the first character it cannot use: "12px" gives 12 with 2 of 4 characters
        // read, and is refused here. A number too large for a long throws and is caught above.
        if (used != word.size()) return false;
        out.push_back(v);
    }
    // On failure `out` may already hold some numbers, so callers must give up the line and not use
    // them.
    return out.size() >= min && out.size() <= max;
}

// Bounds the mouse and wheel numbers to 1048576 either way; window sides and pad axes have tighter
// limits of their own.
constexpr long kMaxCoordinate = 1 << 20;
constexpr long kMaxWindowSide = 16384;
constexpr double kLongestStepSeconds = 1.0;

// The rest of a "finger" line as the SDL event it stands for; false when it is none.
bool fingerLine(std::istringstream& in, SDL_Event& e) {
    std::string dir, id, xWord, yWord, extra;
    in >> dir >> id >> xWord >> yWord;
    // At most nine digits, so the stoll below can neither fail nor overflow. Words missing from
    // the line stay empty and are refused by the tests here or by from_chars.
    if ((dir != "down" && dir != "up" && dir != "motion") || (in >> extra) || id.empty() ||
        id.find_first_not_of("0123456789") != std::string::npos || id.size() > 9) {
        return false;
    }
    float x = 0, y = 0;
    for (auto [word, out] : {std::pair{&xWord, &x}, std::pair{&yWord, &y}}) {
        const char* last = word->data() + word->size();
        const auto r = std::from_chars(word->data(), last, *out);
        // The whole word must be used up, so "0.5x" fails. from_chars also accepts "nan", which
        // would slip through both range comparisons, hence the isfinite test.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(*out) || *out < 0 || *out > 1) return false;
    }
    e.type = dir == "down" ? SDL_FINGERDOWN : dir == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
    // The tape stores no touch device, so replayed fingers share this one and are told apart by
    // fingerId alone.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = std::stoll(id);
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = dir == "up" ? 0.0f : 1.0f;
    return true;
}

// The rest of a "pad" line as the SDL event it stands for; false when it is none.
bool padLine(std::istringstream& in, SDL_Event& e) {
    std::string what, extra;
    in >> what;
    if (what == "button") {
        std::string dir, name;
        in >> dir >> name;
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
        if ((dir != "down" && dir != "up") || b == SDL_CONTROLLER_BUTTON_INVALID || (in >> extra)) return false;
        e.type = dir == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.state = dir == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.cbutton.button = static_cast<Uint8>(b);
        return true;
    }
    if (what == "axis") {
        std::string name;
        in >> name;
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
        std::vector<long> n;
        // The order of the tests matters: n[0] exists only once numbers() has returned true. The
        // limits are those of the Sint16 the value is narrowed to, so the cast below loses
        // nothing.
        if (a == SDL_CONTROLLER_AXIS_INVALID || !numbers(in, n, 1, 1) || n[0] < -32768 || n[0] > 32767) return false;
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(n[0]);
        return true;
    }
    // "removed" followed by another word drops through to the final return and is refused like an
    // unknown word.
    if (what == "removed" && !(in >> extra)) {
        // No pad of the replaying machine has this id: the game only lets go of what it held.
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = -1;
        return true;
    }
    return false;
}

}  // namespace

// Works on locals and assigns the members only at the end, so a text that is refused leaves the
// tape as it was. `label` goes in front of each message with the line number, as in "LABEL:12: ".
bool InputTape::parse(const std::string& text, const std::string& label, std::string& error) {
    std::vector<Entry> entries;
    std::vector<std::pair<long, double>> steps;
    // -1 stands for no end line, which is why later tests ask for end >= 0; an end at frame 0 is
    // valid.
    long end = -1;
    std::istringstream lines(text);
    std::string line;
    long lineNo = 0, lastFrame = 0;
    bool anyLine = false;
    while (std::getline(lines, line)) {
        ++lineNo;
        // A comment may follow the event after a space, as in the README's example (no key's
        // name holds a '#'); spaces or tabs an editor left at the end, and the CR of a CRLF
        // file, are not part of the last word either (a key name is not known with them).
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A '#' counts only at the start of the line or after a space or tab: "12 key down A #
            // jump" is cut before the '#', while one inside a word stays.
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        // On a blank line find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(" \t\r\v\f") + 1);
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        // The line as an error quotes it: a line of megabytes is cut.
        const auto quoted = [&line] { return "\"" + Log::printable(line) + "\""; };
        std::istringstream in(line);
        std::string frameWord, what;
        // Blank and comment lines are skipped before any check, so they may also follow the end
        // line. They still count in lineNo, which keeps messages in step with the file.
        if (!(in >> frameWord) || frameWord[0] == '#') continue;
        long frame = -1;
        try {
            std::size_t used = 0;
            frame = std::stol(frameWord, &used);
            // "12x", a word and a number too large all leave frame at -1, so one message covers
            // them together with real negatives.
            if (used != frameWord.size()) frame = -1;
        } catch (...) {
        }
        if (frame < 0) {
            error = where + "expected a frame number, got \"" + Log::printable(frameWord) + "\"";
            return false;
        }
        // Equal frames are allowed, and events of one frame keep the order of their lines. A step
        // back is refused because the replay loops stop at the first entry that lies ahead.
        if (frame < lastFrame) {
            error = where + "frame " + std::to_string(frame) + " comes before the line above it";
            return false;
        }
        // Comes before the event word is read, so a second end line is refused as well.
        if (end >= 0) {
            error = where + "a line after the tape's end line";
            return false;
        }
        lastFrame = frame;
        anyLine = true;
        Entry entry;
        entry.frame = frame;
        SDL_Event& e = entry.event;
        in >> what;
        std::vector<long> n;
        if (what == "key") {
            std::string dir, rest, name;
            in >> dir;
            // The rest of the line is taken whole, not word by word, because a key's name may
            // contain spaces, as "Left Shift" does.
            std::getline(in, rest);
            // With no name after the direction find_first_not_of gives npos, and substr would
            // throw on that. The min turns it into the length, which gives an empty name.
            name = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
            const SDL_Keycode key = keyFromName(name);
            if ((dir != "down" && dir != "up") || key == SDLK_UNKNOWN) {
                error = where + "expected \"key down|up NAME\" with a key the game knows, got " + quoted();
                return false;
            }
            e.type = dir == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = dir == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            // The tape stores only the key's name; the scancode is looked up on the replaying
            // machine's layout.
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        } else if (what == "button") {
            std::string dir, name;
            Uint8 b = 0;
            in >> dir >> name;
            // numbers() comes last since it consumes the rest of the line, after the direction and
            // button have been read from it.
            if ((dir != "down" && dir != "up") || !buttonFromName(name, b) || !numbers(in, n, 2, 2)) {
                error = where + "expected \"button down|up left|right|middle X Y\", got " + quoted();
                return false;
            }
            e.type = dir == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = dir == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = b;
            // The click count is not on the tape, so each press replays as a single click.
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(n[0]);
            e.button.y = static_cast<Sint32>(n[1]);
        } else if (what == "motion") {
            // Two numbers are a relative move alone and four add the position. Three would be half
            // a position and are refused.
            if (!numbers(in, n, 2, 4) || n.size() == 3) {
                error = where + "expected \"motion DX DY [X Y]\", got " + quoted();
                return false;
            }
            e.type = SDL_MOUSEMOTION;
            e.motion.xrel = static_cast<Sint32>(n[0]);
            e.motion.yrel = static_cast<Sint32>(n[1]);
            if (n.size() == 4) {
                e.motion.x = static_cast<Sint32>(n[2]);
                e.motion.y = static_cast<Sint32>(n[3]);
            }
        } else if (what == "pointer") {
            if (!numbers(in, n, 2, 2)) {
                error = where + "expected \"pointer X Y\", got " + quoted();
                return false;
            }
            // Sets the position and no relative movement. It is the counterpart of what describe
            // writes when both relative values are 0.
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<Sint32>(n[0]);
            e.motion.y = static_cast<Sint32>(n[1]);
        } else if (what == "wheel") {
            if (!numbers(in, n, 1, 1)) {
                error = where + "expected \"wheel DY\", got " + quoted();
                return false;
            }
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = static_cast<Sint32>(n[0]);
            // The sign on the tape already includes any flipped direction, since describe turns it
            // round, so the replayed event is a normal one.
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        } else if (what == "pad") {
            if (!padLine(in, e)) {
                error = where +
                        "expected \"pad button down|up NAME\", \"pad axis NAME VALUE\" (-32768 to 32767) or "
                        "\"pad removed\" with SDL's names of the pad's buttons and axes, got " +
                        quoted();
                return false;
            }
        } else if (what == "finger") {
            if (!fingerLine(in, e)) {
                error = where + "expected \"finger down|up|motion ID X Y\" (X and Y from 0 to 1), got " + quoted();
                return false;
            }
        } else if (what == "focus") {
            std::string how, extra;
            in >> how;
            if ((how != "lost" && how != "gained") || (in >> extra)) {
                error = where + "expected \"focus lost|gained\", got " + quoted();
                return false;
            }
            e.type = SDL_WINDOWEVENT;
            e.window.event = how == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        } else if (what == "size") {
            if (!numbers(in, n, 2, 2) || n[0] < 1 || n[1] < 1 || n[0] > kMaxWindowSide || n[1] > kMaxWindowSide) {
                error = where + "expected \"size W H\" (whole pixels, 1 to " + std::to_string(kMaxWindowSide) +
                        "), got " + quoted();
                return false;
            }
            // A size is not turned into an SDL event: the entry carries the measures itself, and
            // pushDue passes over it.
            entry.isSize = true;
            entry.width = static_cast<int>(n[0]);
            entry.height = static_cast<int>(n[1]);
        } else if (what == "step") {
            std::string word, extra;
            double seconds = 0;
            in >> word;
            const char* last = word.data() + word.size();
            const auto r = std::from_chars(word.data(), last, seconds);
            // Zero and negative steps are refused, as are words that from_chars reads as infinite
            // or not a number.
            if (r.ec != std::errc() || r.ptr != last || (in >> extra) || !std::isfinite(seconds) || seconds <= 0 ||
                seconds > kLongestStepSeconds) {
                error = where + "expected \"step SECONDS\" (more than 0, at most 1), got " + quoted();
                return false;
            }
            // Steps live in a list of their own, because stepSeconds looks them up by frame and
            // does not consume them. The continue keeps an entry without an event from being
            // added.
            steps.emplace_back(frame, seconds);
            continue;
        } else if (what == "end") {
            std::string extra;
            if (in >> extra) {
                error = where + "expected \"end\" alone, got " + quoted();
                return false;
            }
            // Only the frame is noted here; length() lets it override the last line's frame.
            end = frame;
            continue;
        } else {
            error = where +
                    "expected key, button, motion, pointer, wheel, pad, finger, focus, size, step or end, got \"" +
                    Log::printable(what) + "\"";
            return false;
        }
        // Tests the longs in n and not the narrowed event fields: where long has 64 bits,
        // 4294967297 would have become 1 in a Sint32 and passed. Lines that leave n empty, such as
        // key or focus, pass untouched.
        if (std::any_of(n.begin(), n.end(), [](long v) { return v < -kMaxCoordinate || v > kMaxCoordinate; })) {
            error = where + "a number out of range in " + quoted();
            return false;
        }
        entries.push_back(entry);
    }
    entries_ = std::move(entries);
    steps_ = std::move(steps);
    end_ = end;
    // Step lines count too, so a tape holding only "5 step 0.25" has 5 as its last frame. A text
    // without such lines gives -1 and thus a length of 0.
    lastFrame_ = anyLine ? lastFrame : -1;
    // A newly parsed tape is replayed from its start.
    next_ = 0;
    return true;
}

bool InputTape::load(const std::string& file, std::string& error) {
    // Binary mode hands over the bytes unchanged on each platform; parse drops the CR of a CRLF
    // file itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The file name serves as the label, so messages point to the file and line.
    return parse(text.str(), file, error);
}

void InputTape::pushDue(long frame, Uint32 windowId) {
    // Takes entries up to and including `frame`, so those of frames that were never asked for come
    // out late and are not lost. next_ only moves forward, which means each entry is handed out
    // once.
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
        if (entries_[next_].isSize) continue;
        // The copy takes this run's window id and time, leaving the tape's own entry unchanged.
        SDL_Event e = entries_[next_].event;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: e.key.windowID = windowId; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: e.button.windowID = windowId; break;
            case SDL_MOUSEMOTION: e.motion.windowID = windowId; break;
            case SDL_MOUSEWHEEL: e.wheel.windowID = windowId; break;
            case SDL_WINDOWEVENT: e.window.windowID = windowId; break;
            // Pad, finger and other remaining events are pushed without a window id being set.
            default: break;
        }
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
}

// Advances the same next_ as pushDue, so an entry taken by one is not seen by the other. Unlike
// pushDue it also returns the size entries. The pointers lead into entries_ and are no longer
// valid once another text is parsed.
std::vector<const InputTape::Entry*> InputTape::takeDue(long frame) {
    std::vector<const Entry*> due;
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) due.push_back(&entries_[next_]);
    return due;
}

// The last step line at or before `frame` holds until the next one. With 0.02 from frame 0 and
// 0.01 from frame 10, frame 9 gives 0.02 and frame 10 gives 0.01. Before the first step line the
// answer is `before`, and of two lines for one frame the later wins.
double InputTape::stepSeconds(long frame, double before) const {
    double seconds = before;
    for (const auto& [from, s] : steps_) {
        if (from > frame) break;
        seconds = s;
    }
    return seconds;
}

// A count of frames, not the last index: "120 end" gives 120, while a tape without an end whose
// last line is at frame 120 gives 121, so that this frame is still played.
long InputTape::length() const { return end_ >= 0 ? end_ : lastFrame_ + 1; }

// Writes one event in the words parse reads, so the two must be changed together. An empty result
// means the event has no place on a tape, and record then writes nothing.
std::string InputTape::describe(long frame, const SDL_Event& e) {
    std::ostringstream out;
    out << frame << ' ';
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = keyName(e.key.keysym.sym);
            // Repeats of a held key are left out: the tape has no mark for them, and parse would
            // make each one a fresh press.
            if (name.empty() || e.key.repeat) return {};
            out << "key " << (e.type == SDL_KEYDOWN ? "down " : "up ") << name;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const char* name = buttonName(e.button.button);
            if (!name) return {};
            out << "button " << (e.type == SDL_MOUSEBUTTONDOWN ? "down " : "up ") << name << ' ' << e.button.x << ' '
                << e.button.y;
            break;
        }
        case SDL_MOUSEMOTION:
            // A move without relative values is written as a pointer line and any other as a
            // motion line with all four numbers, so a replay gets back the same relative movement
            // and position.
            if (e.motion.xrel == 0 && e.motion.yrel == 0) {
                out << "pointer " << e.motion.x << ' ' << e.motion.y;
            } else {
                out << "motion " << e.motion.xrel << ' ' << e.motion.yrel << ' ' << e.motion.x << ' ' << e.motion.y;
            }
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports the opposite sign: a y of 1 is written as -1, which parse
            // reads back as a normal wheel event.
            out << "wheel " << (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!name) return {};
            out << "pad button " << (e.type == SDL_CONTROLLERBUTTONDOWN ? "down " : "up ") << name;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (!name) return {};
            out << "pad axis " << name << ' ' << e.caxis.value;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: out << "pad removed"; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Nine digits give back the very same float.
            char where[64];
            std::snprintf(
                where, sizeof where, "%.9g %.9g", static_cast<double>(e.tfinger.x), static_cast<double>(e.tfinger.y));
            out << "finger "
                << (e.type == SDL_FINGERDOWN ? "down "
                    : e.type == SDL_FINGERUP ? "up "
                                             : "motion ")
                << e.tfinger.fingerId << ' ' << where;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out << "focus lost";
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out << "focus gained";
            } else {
                // Other window events are not recorded; changes of size are written by
                // InputRecorder, which can ask the window for its pixels.
                return {};
            }
            break;
        default: return {};
    }
    return out.str();
}

// Closes the tape with the number of the frame that was about to start. After frame 119 has been
// stepped this writes "120 end", and length() gives 120, so quiet frames after the last event are
// replayed too.
InputRecorder::~InputRecorder() {
    if (!out_) return;
    line(std::to_string(frame_) + " end");
    std::fclose(out_);
}

bool InputRecorder::open(const std::string& file, const std::string& recordedWith, std::string& error) {
    // An existing file of that name is emptied. If opening fails out_ stays null, and line, record
    // and stepped then do nothing.
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        error = file + ": cannot write the input recording";
        return false;
    }
    // The header lines begin with '#', so parse skips them.
    std::fputs("# strongroom input tape: FRAME EVENT ARGS, one event a line\n", out_);
    if (!recordedWith.empty()) {
        std::fputs(("# recorded with: " + recordedWith + "\n").c_str(), out_);
        std::fputs("# replay with the same options and bindings: strongroom --input-tape FILE [--headless]\n", out_);
    }
    std::fflush(out_);
    return true;
}

void InputRecorder::line(const std::string& text) {
    if (!out_) return;
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    // A crash later in the session still leaves what was played.
    std::fflush(out_);
}

void InputRecorder::record(const SDL_Event& e) {
    if (!out_) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // In pixels, as the screen takes it, at its place among the events.
        if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
            int pw = 0, ph = 0;
            SDL_GL_GetDrawableSize(w, &pw, &ph);
            // width_ and height_ hold the last size written and are shared with stepped(), so a
            // size noted here is not written again at the end of the frame.
            if (pw > 0 && ph > 0 && (pw != width_ || ph != height_)) {
                width_ = pw;
                height_ = ph;
                line(std::to_string(frame_) + " size " + std::to_string(pw) + " " + std::to_string(ph));
            }
        }
        // Leaves even when nothing was written, since describe has no words for this event.
        return;
    }
    const std::string text = InputTape::describe(frame_, e);
    if (!text.empty()) line(text);
}

// Call once at the end of each frame, after its events have been recorded. The size and step lines
// carry the number of the frame just run, and the increment at the end gives later events the next
// one.
void InputRecorder::stepped(double seconds, int widthPx, int heightPx) {
    if (!out_) return;
    if (widthPx != width_ || heightPx != height_) {
        width_ = widthPx;
        height_ = heightPx;
        line(std::to_string(frame_) + " size " + std::to_string(widthPx) + " " + std::to_string(heightPx));
    }
    // Written only on a change, because stepSeconds carries a value forward: three frames of 0.25
    // starting at frame 0 give the single line "0 step 0.25".
    if (seconds != lastStep_) {
        lastStep_ = seconds;
        // Seventeen digits give back the very same double.
        char text[64];
        std::snprintf(text, sizeof text, "%ld step %.17g", frame_, seconds);
        line(text);
    }
    ++frame_;
}

}  // namespace sr::client
