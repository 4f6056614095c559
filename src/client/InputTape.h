#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sr::client {

// Keyboard and mouse events stamped with the frame they arrived in, as plain text so a tape can
// be written by hand as easily as recorded:
//
//   # comment
//   FRAME key down|up NAME          NAME as the bindings spell keys ("w", "left shift")
//   FRAME button down|up left|right|middle X Y
//   FRAME motion DX DY [X Y]        relative motion (mouse look), optionally with the pointer
//   FRAME pointer X Y               the pointer moved there without relative motion
//   FRAME wheel DY
//
// X and Y are window points from the top-left. Played back, each line becomes the SDL event it
// stands for, pushed before the frame's events are read, so it takes the same path as a real one.
class InputTape {
public:
    struct Entry {
        // Every byte of the event zeroed: braces would set only the union's first member.
        Entry() { SDL_zero(event); }
        long frame = 0;
        SDL_Event event;
    };

    // Errors name `label` and the line; on error nothing is kept.
    bool parse(const std::string& text, const std::string& label, std::string& error);
    bool load(const std::string& file, std::string& error);

    // Pushes this frame's events into SDL's queue for `windowId`.
    void pushDue(long frame, Uint32 windowId);
    bool finished() const { return next_ >= entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // One line for an event worth keeping, or empty for any other.
    static std::string describe(long frame, const SDL_Event& e);

private:
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

// Writes the keyboard and mouse events of a played session as a tape.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool open(const std::string& file, std::string& error);
    void record(long frame, const SDL_Event& e);

private:
    std::FILE* out_ = nullptr;
};

}  // namespace sr::client
