// Input tapes: what the recorder writes reads back as the same events, frame times and sizes,
// and a damaged tape is refused naming the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SdlEvents.h"
#include "client/InputTape.h"

namespace sr::client {
namespace {

using namespace test;

// Exercises both directions of the tape format: `InputTape::describe` turns an SDL event into a
// line of text, `InputRecorder` writes a whole session to a file, and `InputTape::parse` turns
// text back into entries. The first two tests go from events to text and back and compare exactly;
// the later ones feed hand-written lines to check what is accepted, what is refused and how errors
// read. A parse that succeeds replaces what the tape held, while one that fails leaves it alone.
// Each test builds its own tapes, so they can run in any order.
TEST(InputTape, WhatTheRecorderWritesReadsBackAsTheSameEvents) {
    const SDL_Event events[] = {
        keyEvent(SDLK_w, true),
        keyEvent(SDLK_LSHIFT, true),
        keyEvent(SDLK_F1, false),
        keyEvent(SDLK_BACKSLASH, true),
        mouseButton(SDL_BUTTON_LEFT, true, 640, 360),
        mouseButton(SDL_BUTTON_RIGHT, false, 0, 719),
        mouseMotion(100, 200, -12, 7),
        mouseMotion(5, 6, 0, 0),
        mouseWheel(-2),
        padButton(SDL_CONTROLLER_BUTTON_A, true),
        padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
        padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768),
        padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
        fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.15f),
        fingerEvent(SDL_FINGERMOTION, 3, 0.123456789f, 1.0f),
        fingerEvent(SDL_FINGERUP, 3, 0.0f, 0.3f),
    };
    std::string text;
    // Each event gets its own index as its frame, 0 to 17. That keeps the frames in the ascending
    // order the parser demands and lets the loop below check the frame against the index.
    long frame = 0;
    for (const SDL_Event& e : events) {
        const std::string line = InputTape::describe(frame++, e);
        // An empty string is how `describe` says that it has no line for an event, so none of
        // these may give one.
        ASSERT_FALSE(line.empty());
        text += line + "\n";
    }
    InputTape tape;
    std::string error;
    ASSERT_TRUE(tape.parse(text, "t.tape", error)) << error << "\n" << text;
    // Fatal on a mismatch, because the loop indexes the entries by the position of the original
    // events.
    ASSERT_EQ(tape.entries().size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        SCOPED_TRACE(text);
        const SDL_Event& want = events[i];
        const SDL_Event& got = tape.entries()[i].event;
        EXPECT_EQ(tape.entries()[i].frame, static_cast<long>(i));
        // SDL_Event is a union, so the members compared below mean something only once the types
        // agree; a mismatch ends the test here.
        ASSERT_EQ(got.type, want.type);
        switch (want.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: EXPECT_EQ(got.key.keysym.sym, want.key.keysym.sym); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                EXPECT_EQ(got.button.button, want.button.button);
                EXPECT_EQ(got.button.x, want.button.x);
                EXPECT_EQ(got.button.y, want.button.y);
                break;
            case SDL_MOUSEMOTION:
                EXPECT_EQ(got.motion.xrel, want.motion.xrel);
                EXPECT_EQ(got.motion.yrel, want.motion.yrel);
                EXPECT_EQ(got.motion.x, want.motion.x);
                EXPECT_EQ(got.motion.y, want.motion.y);
                break;
            case SDL_MOUSEWHEEL: EXPECT_EQ(got.wheel.y, want.wheel.y); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: EXPECT_EQ(got.cbutton.button, want.cbutton.button); break;
            case SDL_CONTROLLERAXISMOTION:
                EXPECT_EQ(got.caxis.axis, want.caxis.axis);
                EXPECT_EQ(got.caxis.value, want.caxis.value);
                break;
            case SDL_WINDOWEVENT: EXPECT_EQ(got.window.event, want.window.event); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                EXPECT_EQ(got.tfinger.fingerId, want.tfinger.fingerId);
                // Exact equality is intended: a float needs up to nine significant digits to
                // survive a trip through text, and 0.123456789f would come back changed if it were
                // written with the usual six.
                EXPECT_EQ(got.tfinger.x, want.tfinger.x) << "to the last bit";
                EXPECT_EQ(got.tfinger.y, want.tfinger.y);
                break;
        }
    }
    // Key repeats and events a tape has no words for are left out.
    SDL_Event repeat = keyEvent(SDLK_w, true);
    // SDL marks the key-downs it sends while a key is held with a nonzero repeat; the same event
    // without it did get a line above.
    repeat.key.repeat = 1;
    EXPECT_TRUE(InputTape::describe(3, repeat).empty());
    EXPECT_TRUE(InputTape::describe(3, windowEvent(SDL_WINDOWEVENT_MOVED)).empty());
    SDL_Event other;
    // Clears the whole union, so `describe` sees no leftover stack bytes beside the type set next.
    SDL_zero(other);
    other.type = SDL_TEXTINPUT;
    EXPECT_TRUE(InputTape::describe(3, other).empty());
}

// A session in the window steps at whatever the real frames took, and stands still while the
// window has no focus: the tape keeps each frame time to the last bit, numbers the frames the
// game stepped, and ends with the session's length, so a replay steps the very same frames.
TEST(InputTape, TheRecorderKeepsTheFramesTheGameSteppedTheirTimesAndTheScreen) {
    // The process id keeps test processes running at the same time from writing to one another's
    // tape.
    const auto file = std::filesystem::temp_directory_path() / ("strongroom-tape-" + std::to_string(::getpid()));
    // Seventeen significant digits, as many as a double may need to come back unchanged from text;
    // a shorter form would fail the exact comparisons below.
    const double odd = 0.017123456789012345;
    {
        // The inner block destroys the recorder before the file is read, so everything it writes,
        // including what it holds back until it closes, is on disk by then.
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file.string(), "--level 2 --seed 7", error)) << error;
        // Events belong to the step that follows them. This one comes before the first `stepped`,
        // so it is on frame 0; those recorded after two steps are on frame 2.
        recorder.record(keyEvent(SDLK_w, true));
        recorder.stepped(InputTape::kDefaultStepSeconds, 1280, 720);
        recorder.stepped(odd, 1280, 720);
        // The focus goes and comes back between two steps: both at the frame that comes next.
        recorder.record(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        recorder.record(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        recorder.record(keyEvent(SDLK_w, false));
        // The screen size changes here, which gives a second size entry. The step before it
        // repeated 1280x720 and so adds none.
        recorder.stepped(odd, 1920, 1080);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Removed as soon as the text is in memory, so a failed check further down leaves no file
    // behind.
    std::filesystem::remove(file);
    EXPECT_NE(text.str().find("# recorded with: --level 2 --seed 7\n"), std::string::npos) << text.str();

    InputTape tape;
    std::string error;
    ASSERT_TRUE(tape.parse(text.str(), "t.tape", error)) << error << "\n" << text.str();
    // Three calls to `stepped` make frames 0, 1 and 2. The recorded events do not count, and
    // neither do the two focus changes add a frame.
    EXPECT_EQ(tape.length(), 3) << text.str();
    EXPECT_EQ(tape.stepSeconds(0), InputTape::kDefaultStepSeconds);
    EXPECT_EQ(tape.stepSeconds(1), odd) << "to the last bit";
    EXPECT_EQ(tape.stepSeconds(2), odd);
    std::vector<std::string> got;
    for (const InputTape::Entry& e : tape.entries()) {
        // Flattens each entry to its frame and either its size or its event type, so that one
        // comparison covers count, order and content. Step times and the end line do not appear
        // among the entries.
        got.push_back(
            std::to_string(e.frame) + " " +
            (e.isSize ? std::to_string(e.width) + "x" + std::to_string(e.height) : std::to_string(e.event.type)));
    }
    // Within a frame the events come before the size, since the size is only known to the recorder
    // when the step is reported.
    const std::vector<std::string> want = {"0 " + std::to_string(SDL_KEYDOWN),
                                           "0 1280x720",
                                           "2 " + std::to_string(SDL_WINDOWEVENT),
                                           "2 " + std::to_string(SDL_WINDOWEVENT),
                                           "2 " + std::to_string(SDL_KEYUP),
                                           "2 1920x1080"};
    EXPECT_EQ(got, want) << text.str();

    // Without step lines a tape steps at 1/60 s, or at what the headless run asks for; without an
    // end line it lasts to its last line.
    ASSERT_TRUE(tape.parse("4 key down w\n9 key up w\n", "t.tape", error)) << error;
    // The same tape object is parsed again, so this also shows that the recorded step times are
    // gone. The second argument below is the fallback for a tape without step lines, and a last
    // line at frame 9 gives ten frames, 0 to 9.
    EXPECT_EQ(tape.stepSeconds(5), InputTape::kDefaultStepSeconds);
    EXPECT_EQ(tape.stepSeconds(5, 0.02), 0.02);
    EXPECT_EQ(tape.length(), 10);
}

TEST(InputTape, ADamagedTapeIsRefusedNamingTheLineAndKeepsNothing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"x key down w", "t.tape:1: expected a frame number, got \"x\""},
        {"-1 key down w", "t.tape:1: expected a frame number"},
        {"5 key down w\n3 key up w", "t.tape:2: frame 3 comes before the line above it"},
        {"1 key sideways w", "t.tape:1: expected \"key down|up NAME\""},
        {"1 key down", "t.tape:1: expected \"key down|up NAME\""},
        {"1 button down thumb 1 2", "t.tape:1: expected \"button down|up left|right|middle X Y\""},
        {"1 button down left 1", "t.tape:1: expected \"button down|up left|right|middle X Y\""},
        {"1 motion 1 2 3", "t.tape:1: expected \"motion DX DY [X Y]\""},
        {"1 motion 1 two", "t.tape:1: expected \"motion DX DY [X Y]\""},
        {"1 wheel 99999999999999999999", "t.tape:1: expected \"wheel DY\""},
        {"1 pointer 5000000 1", "t.tape:1: a number out of range"},
        {"# fine\n\n2 jump",
         "t.tape:3: expected key, button, motion, pointer, wheel, pad, finger, focus, size, step or end, "
         "got \"jump\""},
        {"1 pad button down thumb", "t.tape:1: expected \"pad button down|up NAME\""},
        {"1 pad axis leftx 40000", "t.tape:1: expected \"pad button down|up NAME\""},
        {"1 pad axis sideways 1", "t.tape:1: expected \"pad button down|up NAME\""},
        {"1 pad removed now", "t.tape:1: expected \"pad button down|up NAME\""},
        {"1 focus maybe", "t.tape:1: expected \"focus lost|gained\""},
        {"1 finger down 1 0.5 1.5", "t.tape:1: expected \"finger down|up|motion ID X Y\""},
        {"1 finger press 1 0.5 0.5", "t.tape:1: expected \"finger down|up|motion ID X Y\""},
        {"1 finger down -1 0.5 0.5", "t.tape:1: expected \"finger down|up|motion ID X Y\""},
        {"1 finger down 1 nan 0.5", "t.tape:1: expected \"finger down|up|motion ID X Y\""},
        {"1 finger up 1 0.5", "t.tape:1: expected \"finger down|up|motion ID X Y\""},
        {"1 size 0 720", "t.tape:1: expected \"size W H\""},
        {"1 size 1280", "t.tape:1: expected \"size W H\""},
        {"1 step 0", "t.tape:1: expected \"step SECONDS\""},
        {"1 step nan", "t.tape:1: expected \"step SECONDS\""},
        {"1 step 2", "t.tape:1: expected \"step SECONDS\""},
        {"1 step 0.01s", "t.tape:1: expected \"step SECONDS\""},
        {"1 end now", "t.tape:1: expected \"end\" alone"},
        {"5 end\n6 key down w", "t.tape:2: a line after the tape's end line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputTape tape;
        std::string error;
        // Puts one good entry in the tape first; with an empty tape, the last check could not tell
        // a kept tape from a cleared one.
        ASSERT_TRUE(tape.parse("0 key down a\n", "ok.tape", error));
        EXPECT_FALSE(tape.parse(c.text, "t.tape", error));
        // Only the start of the message is compared, so a row may leave out whatever follows, such
        // as the quoted text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(tape.entries().size(), 1u) << "the tape read before stays as it was";
    }
}

// What an editor leaves at a line's end (spaces, tabs, the CR of a CRLF file) and a comment
// after the event, as the README's example has them, do not make a line invalid.
TEST(InputTape, TrailingSpacesTabsCrLfAndCommentsAreNotPartOfTheLine) {
    // Key names may contain spaces, as "left shift" does, so the name runs on to the end of the
    // line and anything trailing has to be cut off first. The last row's comment is itself full of
    // tape words, none of which may be read as part of the event.
    const struct {
        const char* line;
        Uint32 type;
    } cases[] = {
        {"10 key down w ", SDL_KEYDOWN},
        {"10 key down left shift\t", SDL_KEYDOWN},
        {"10 key up\tw", SDL_KEYUP},
        {"10 key down w \r", SDL_KEYDOWN},
        {"10 button down left 1000 200  \t\r", SDL_MOUSEBUTTONDOWN},
        {"10 motion 10 0 \t", SDL_MOUSEMOTION},
        {"10 pointer 640 360\r", SDL_MOUSEMOTION},
        {"10 wheel 1 \r", SDL_MOUSEWHEEL},
        {"10 key down w   # held for the walk", SDL_KEYDOWN},
        {"10 button down left 1000 200     # FRAME button down|up left|right|middle X Y", SDL_MOUSEBUTTONDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputTape tape;
        std::string error;
        // With the newline added, the rows ending in \r become true CRLF lines.
        ASSERT_TRUE(tape.parse(std::string(c.line) + "\n", "t.tape", error)) << error;
        ASSERT_EQ(tape.entries().size(), 1u);
        EXPECT_EQ(tape.entries()[0].frame, 10);
        EXPECT_EQ(tape.entries()[0].event.type, c.type);
    }
    // The key is the one named, without what trailed it.
    InputTape tape;
    std::string error;
    ASSERT_TRUE(tape.parse("1 key down left shift \t\r\n", "t.tape", error)) << error;
    // The type check above would pass with a wrong key; this one fails if the space, tab or CR
    // stays in the name.
    EXPECT_EQ(tape.entries()[0].event.key.keysym.sym, SDLK_LSHIFT);
}

// A line of megabytes is quoted cut, with its length, in the error.
TEST(InputTape, ALineOfMegabytesIsCutInTheError) {
    const std::string big(20'000'000, 'k');
    // The long run stands in turn as a key name, a frame number, an event word and a wheel amount,
    // because each is refused by a different check with its own message.
    for (const std::string& text : {"1 key down " + big, big + " key down w", "1 " + big, "1 wheel " + big}) {
        InputTape tape;
        std::string error;
        EXPECT_FALSE(tape.parse(text, "t.tape", error));
        EXPECT_EQ(error.rfind("t.tape:1: ", 0), 0u) << error.substr(0, 200);
        // Bounds the whole message, prefix and quotation together, at under 300 bytes for a line
        // of some 20 million. The failure texts here are cut to 200 characters for the same
        // reason.
        EXPECT_LT(error.size(), 300u) << error.substr(0, 200);
        EXPECT_NE(error.find(" bytes)"), std::string::npos) << error.substr(0, 200);
    }
}

}  // namespace
}  // namespace sr::client
