#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace sr::client {

// Device events stamped with the frame they arrived in, as plain text so a tape can be written by
// hand as easily as recorded:
//
//   # comment
//   FRAME key down|up NAME          NAME as the bindings spell keys ("w", "left shift")
//   FRAME button down|up left|right|middle X Y
//   FRAME motion DX DY [X Y]        relative motion (mouse look), optionally with the pointer
//   FRAME pointer X Y               the pointer moved there without relative motion
//   FRAME wheel DY
//   FRAME pad button down|up NAME   a controller button, by SDL's name ("a", "dpup", "start")
//   FRAME pad axis NAME VALUE       a stick or trigger ("leftx", "triggerright"), -32768 to 32767
//   FRAME pad removed               the controller went (what it held is let go)
//   FRAME finger down|up|motion ID X Y   a touch, X and Y as fractions (0 to 1) of the window
//   FRAME focus lost|gained         the window lost or got the keyboard focus
//   FRAME size W H                  the window's size in pixels from here on
//   FRAME step SECONDS              the frame time from this frame on (1/60 s before the first,
//                                   or headless 1/--fps)
//   FRAME end                       the session ended after FRAME frames
//
// X and Y are window points from the top-left. A FRAME is a frame the game stepped: a recorded
// session that lost the focus, and so stood still, resumes at the next number. Played back, each
// event line becomes the SDL event it stands for, pushed before the frame's events are read, so it
// takes the same path as a real one; the frame times and sizes make a headless replay step the
// same frames on the same screen as the session that was recorded.
class InputTape {
public:
    static constexpr double kDefaultStepSeconds = 1.0 / 60.0;

    struct Entry {
        // Every byte of the event zeroed: braces would set only the union's first member.
        Entry() { SDL_zero(event); }
        long frame = 0;
        // A window size rather than an event: the screen the game lays out from here on.
        bool isSize = false;
        int width = 0, height = 0;
        SDL_Event event;
    };

    // Errors name `label` and the line; on error nothing is kept.
    bool parse(const std::string& text, const std::string& label, std::string& error);
    bool load(const std::string& file, std::string& error);

    // Pushes this frame's events into SDL's queue for `windowId`. A window keeps its own size.
    void pushDue(long frame, Uint32 windowId);
    // This frame's entries, in tape order, for a replay without a window.
    std::vector<const Entry*> takeDue(long frame);
    bool finished() const { return next_ >= entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // The frame time of `frame`; `before` until the tape's first step line.
    double stepSeconds(long frame, double before = kDefaultStepSeconds) const;
    // The frames a replay runs: those of the recorded session (its `end` line), else up to the
    // last line's frame.
    long length() const;

    // One line for an event worth keeping, or empty for any other.
    static std::string describe(long frame, const SDL_Event& e);

private:
    std::vector<Entry> entries_;
    std::vector<std::pair<long, double>> steps_;  // from frame, seconds
    long end_ = -1;
    long lastFrame_ = -1;
    std::size_t next_ = 0;
};

// Writes the device events of a played session as a tape, with the frame times it stepped at and
// the window's size, so the session replays frame for frame, in the window or headless.
class InputRecorder {
public:
    InputRecorder() = default;
    // Writes the `end` line.
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // `recordedWith` goes into the tape's head as a comment: the options the replay wants too.
    bool open(const std::string& file, const std::string& recordedWith, std::string& error);
    bool isOpen() const { return out_ != nullptr; }
    // An event read before the coming frame's step.
    void record(const SDL_Event& e);
    // The game stepped a frame of `seconds` on a screen of widthPx x heightPx.
    void stepped(double seconds, int widthPx, int heightPx);

private:
    void line(const std::string& text);
    std::FILE* out_ = nullptr;
    long frame_ = 0;  // the frame the next step is
    double lastStep_ = -1;
    int width_ = 0, height_ = 0;
};

}  // namespace sr::client
