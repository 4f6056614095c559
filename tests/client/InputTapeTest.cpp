// Input tapes: what the recorder writes reads back as the same events, and a damaged tape is
// refused naming the line.
#include <gtest/gtest.h>

#include <string>

#include "SdlEvents.h"
#include "client/InputTape.h"

namespace sr::client {
namespace {

using namespace test;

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
    };
    std::string text;
    long frame = 0;
    for (const SDL_Event& e : events) {
        const std::string line = InputTape::describe(frame++, e);
        ASSERT_FALSE(line.empty());
        text += line + "\n";
    }
    InputTape tape;
    std::string error;
    ASSERT_TRUE(tape.parse(text, "t.tape", error)) << error << "\n" << text;
    ASSERT_EQ(tape.entries().size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        SCOPED_TRACE(text);
        const SDL_Event& want = events[i];
        const SDL_Event& got = tape.entries()[i].event;
        EXPECT_EQ(tape.entries()[i].frame, static_cast<long>(i));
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
        }
    }
    // Key repeats and events a tape has no words for are left out.
    SDL_Event repeat = keyEvent(SDLK_w, true);
    repeat.key.repeat = 1;
    EXPECT_TRUE(InputTape::describe(3, repeat).empty());
    SDL_Event other;
    SDL_zero(other);
    other.type = SDL_CONTROLLERAXISMOTION;
    EXPECT_TRUE(InputTape::describe(3, other).empty());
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
        {"# fine\n\n2 jump", "t.tape:3: expected key, button, motion, pointer or wheel, got \"jump\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputTape tape;
        std::string error;
        ASSERT_TRUE(tape.parse("0 key down a\n", "ok.tape", error));
        EXPECT_FALSE(tape.parse(c.text, "t.tape", error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(tape.entries().size(), 1u) << "the tape read before stays as it was";
    }
}

// What an editor leaves at a line's end (spaces, tabs, the CR of a CRLF file) and a comment
// after the event, as the README's example has them, do not make a line invalid.
TEST(InputTape, TrailingSpacesTabsCrLfAndCommentsAreNotPartOfTheLine) {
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
        ASSERT_TRUE(tape.parse(std::string(c.line) + "\n", "t.tape", error)) << error;
        ASSERT_EQ(tape.entries().size(), 1u);
        EXPECT_EQ(tape.entries()[0].frame, 10);
        EXPECT_EQ(tape.entries()[0].event.type, c.type);
    }
    // The key is the one named, without what trailed it.
    InputTape tape;
    std::string error;
    ASSERT_TRUE(tape.parse("1 key down left shift \t\r\n", "t.tape", error)) << error;
    EXPECT_EQ(tape.entries()[0].event.key.keysym.sym, SDLK_LSHIFT);
}

// A line of megabytes is quoted cut, with its length, in the error.
TEST(InputTape, ALineOfMegabytesIsCutInTheError) {
    const std::string big(20'000'000, 'k');
    for (const std::string& text : {"1 key down " + big, big + " key down w", "1 " + big, "1 wheel " + big}) {
        InputTape tape;
        std::string error;
        EXPECT_FALSE(tape.parse(text, "t.tape", error));
        EXPECT_EQ(error.rfind("t.tape:1: ", 0), 0u) << error.substr(0, 200);
        EXPECT_LT(error.size(), 300u) << error.substr(0, 200);
        EXPECT_NE(error.find(" bytes)"), std::string::npos) << error.substr(0, 200);
    }
}

}  // namespace
}  // namespace sr::client
