#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include <unistd.h>
#include <filesystem>

#include "client/ClientAudio.h"
#include "platform/engine.h"
#include "platform/engine/Audio.h"

namespace sr::client {
namespace {

TEST(SampleQueue, HandsOverInOrderAndPadsWithSilence) {
    SampleQueue q(8);
    const float a[] = {1, 2, 3};
    q.push(a, 3);
    std::vector<float> out(5, -1);
    EXPECT_EQ(q.pop(out.data(), out.size()), 3u);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(q.size(), 0u);
}

TEST(SampleQueue, FullQueueDropsTheOldestSound) {
    SampleQueue q(4);
    const float a[] = {1, 2, 3};
    const float b[] = {4, 5, 6};
    q.push(a, 3);
    q.push(b, 3);  // wraps around the ring
    std::vector<float> out(4);
    EXPECT_EQ(q.pop(out.data(), out.size()), 4u);
    EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6}));
    // More than fits at once: only the newest part stays.
    const float c[] = {7, 8, 9, 10, 11, 12};
    q.push(c, 6);
    EXPECT_EQ(q.pop(out.data(), out.size()), 4u);
    EXPECT_EQ(out, (std::vector<float>{9, 10, 11, 12}));
}

TEST(SampleQueue, WithoutRoomNothingIsKept) {
    SampleQueue q;
    const float a[] = {1};
    q.push(a, 1);
    float out = -1;
    EXPECT_EQ(q.pop(&out, 1), 0u);
    EXPECT_EQ(out, 0);
}

// SDL's silent driver stands in for a sound card, so this runs on machines without one.
TEST(ClientAudio, OpensAtADesktopRateAndFeedsTheMixerFormat) {
    const auto content = std::filesystem::temp_directory_path() / ("strongroom-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content);
    Engine engine(EngineConfig{content, std::nullopt, 1});
    engine.log().toStderr = false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    {
        ClientAudio audio(engine);
        if (!audio.open()) GTEST_SKIP() << "SDL has no dummy audio driver here: " << SDL_GetError();
        const int rate = engine.service<AudioSystem>().outputRate();
        EXPECT_TRUE(rate == 44100 || rate == 22050) << rate;
        EXPECT_EQ(engine.service<AudioSystem>().outputChannels(), 2);
        EXPECT_TRUE(audio.open());  // already open: nothing changes
        engine.step(1.0 / 60);      // the frame's mix goes to the device's queue
        audio.close();
        audio.close();
        engine.step(1.0 / 60);  // closed: the frame no longer feeds anything
    }
    std::filesystem::remove_all(content);
}

}  // namespace
}  // namespace sr::client
