#include "client/InputTape.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "client/ClientInput.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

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
        if (used != word.size()) return false;
        out.push_back(v);
    }
    return out.size() >= min && out.size() <= max;
}

constexpr long kMaxCoordinate = 1 << 20;

}  // namespace

bool InputTape::parse(const std::string& text, const std::string& label, std::string& error) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    long lineNo = 0, lastFrame = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // A comment may follow the event after a space, as in the README's example (no key's
        // name holds a '#'); spaces or tabs an editor left at the end, and the CR of a CRLF
        // file, are not part of the last word either (a key name is not known with them).
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        line.erase(line.find_last_not_of(" \t\r\v\f") + 1);
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        // The line as an error quotes it: a line of megabytes is cut.
        const auto quoted = [&line] { return "\"" + Log::printable(line) + "\""; };
        std::istringstream in(line);
        std::string frameWord, what;
        if (!(in >> frameWord) || frameWord[0] == '#') continue;
        long frame = -1;
        try {
            std::size_t used = 0;
            frame = std::stol(frameWord, &used);
            if (used != frameWord.size()) frame = -1;
        } catch (...) {
        }
        if (frame < 0) {
            error = where + "expected a frame number, got \"" + Log::printable(frameWord) + "\"";
            return false;
        }
        if (frame < lastFrame) {
            error = where + "frame " + std::to_string(frame) + " comes before the line above it";
            return false;
        }
        lastFrame = frame;
        Entry entry;
        entry.frame = frame;
        SDL_Event& e = entry.event;
        in >> what;
        std::vector<long> n;
        if (what == "key") {
            std::string dir, rest, name;
            in >> dir;
            std::getline(in, rest);
            name = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
            const SDL_Keycode key = keyFromName(name);
            if ((dir != "down" && dir != "up") || key == SDLK_UNKNOWN) {
                error = where + "expected \"key down|up NAME\" with a key the game knows, got " + quoted();
                return false;
            }
            e.type = dir == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = dir == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        } else if (what == "button") {
            std::string dir, name;
            Uint8 b = 0;
            in >> dir >> name;
            if ((dir != "down" && dir != "up") || !buttonFromName(name, b) || !numbers(in, n, 2, 2)) {
                error = where + "expected \"button down|up left|right|middle X Y\", got " + quoted();
                return false;
            }
            e.type = dir == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = dir == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = b;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(n[0]);
            e.button.y = static_cast<Sint32>(n[1]);
        } else if (what == "motion") {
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
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        } else {
            error = where + "expected key, button, motion, pointer or wheel, got \"" + Log::printable(what) + "\"";
            return false;
        }
        if (std::any_of(n.begin(), n.end(), [](long v) { return v < -kMaxCoordinate || v > kMaxCoordinate; })) {
            error = where + "a number out of range in " + quoted();
            return false;
        }
        entries.push_back(entry);
    }
    entries_ = std::move(entries);
    next_ = 0;
    return true;
}

bool InputTape::load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, error);
}

void InputTape::pushDue(long frame, Uint32 windowId) {
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
        SDL_Event e = entries_[next_].event;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: e.key.windowID = windowId; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: e.button.windowID = windowId; break;
            case SDL_MOUSEMOTION: e.motion.windowID = windowId; break;
            case SDL_MOUSEWHEEL: e.wheel.windowID = windowId; break;
            default: break;
        }
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
}

std::string InputTape::describe(long frame, const SDL_Event& e) {
    std::ostringstream out;
    out << frame << ' ';
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = keyName(e.key.keysym.sym);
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
            if (e.motion.xrel == 0 && e.motion.yrel == 0) {
                out << "pointer " << e.motion.x << ' ' << e.motion.y;
            } else {
                out << "motion " << e.motion.xrel << ' ' << e.motion.yrel << ' ' << e.motion.x << ' ' << e.motion.y;
            }
            break;
        case SDL_MOUSEWHEEL:
            out << "wheel " << (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        default: return {};
    }
    return out.str();
}

InputRecorder::~InputRecorder() {
    if (out_) std::fclose(out_);
}

bool InputRecorder::open(const std::string& file, std::string& error) {
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        error = file + ": cannot write the input recording";
        return false;
    }
    std::fputs("# strongroom input tape: FRAME EVENT ARGS, one event a line\n", out_);
    return true;
}

void InputRecorder::record(long frame, const SDL_Event& e) {
    if (!out_) return;
    const std::string line = InputTape::describe(frame, e);
    if (line.empty()) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    // A crash later in the session still leaves what was played.
    std::fflush(out_);
}

}  // namespace sr::client
