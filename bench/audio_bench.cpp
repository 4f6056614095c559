// What mixing costs, against what an audio callback can afford: a 10 ms block at 48 kHz stereo
// with 32 sources sounding (mixed pitches, half of them positional) must mix in under 0.2 ms, a
// fiftieth of the time the block lasts.
//   BM_Mix32Voices       the pure mixer over a ready list of voices
//   BM_Render32Sources   AudioSystem::render, the call the desktop client makes, over 32 live
//                        AudioSource components in a scene
//   BM_AudioFrame32      a whole engine frame with those 32 sources, which includes the audio
//                        state's own per-frame work (snapshot and cursor advance)
// The Time column is per block (per frame for BM_AudioFrame32).
// Every benchmark checks that every voice was heard (no voice silenced or skipped by a broken
// gain or cursor) and fails itself otherwise.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSource.h"

namespace {

constexpr int kVoices = 32;
constexpr int kOutRate = 48000;
constexpr int kBlockFrames = kOutRate / 100;  // 10 ms

// A second of a tone with some overtones at each of a few common rates, mono and stereo, so the
// mixer meets every resampling ratio and both channel layouts.
std::vector<std::shared_ptr<const sr::AudioClip>> makeClips() {
    struct Shape {
        const char* name;
        int rate, channels;
    };
    const Shape shapes[] = {{"a", 44100, 1}, {"b", 22050, 2}, {"c", 48000, 1}, {"d", 11025, 1}};
    std::vector<std::shared_ptr<const sr::AudioClip>> clips;
    for (const auto& s : shapes) {
        std::vector<float> data(static_cast<std::size_t>(s.rate * s.channels));
        for (std::size_t i = 0; i < data.size(); ++i) {
            const double t = static_cast<double>(i / static_cast<std::size_t>(s.channels)) / s.rate;
            const double tau = 2 * 3.14159265 * t;
            data[i] = static_cast<float>(0.3 * std::sin(220 * tau) + 0.1 * std::sin(1330 * tau));
        }
        clips.push_back(sr::AudioClip::fromSamples(s.name, s.rate, s.channels, std::move(data)));
    }
    return clips;
}

// Pitches from 0.5 to about 2, one in four played backwards; every odd voice fully positional,
// spread around and away from the listener.
float pitchOf(int i) { return (0.5f + 0.05f * static_cast<float>(i)) * (i % 4 == 3 ? -1.0f : 1.0f); }
glm::vec3 placeOf(int i) {
    const float angle = 0.7f * static_cast<float>(i);
    const float distance = 1.0f + 0.5f * static_cast<float>(i);
    return {std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
}

bool allHeard(const std::vector<sr::MixVoice>& voices, const sr::ListenerState& listener) {
    if (static_cast<int>(voices.size()) != kVoices) return false;
    for (const auto& v : voices) {
        const sr::StereoGain g = sr::voiceGain(v, listener);
        if (!v.clip || v.paused || v.mute || v.pitch == 0 || (g.left <= 0 && g.right <= 0)) return false;
    }
    return true;
}

bool sounds(const std::vector<float>& out) {
    double energy = 0;
    for (float s : out) energy += std::fabs(s);
    return energy > 1.0;
}

void BM_Mix32Voices(benchmark::State& state) {
    const auto clips = makeClips();
    std::vector<sr::MixVoice> voices;
    for (int i = 0; i < kVoices; ++i) {
        sr::MixVoice v;
        v.clip = clips[static_cast<std::size_t>(i) % clips.size()].get();
        v.pitch = pitchOf(i);
        v.cursor = v.pitch < 0 ? v.clip->samples() - 1 : 0;
        v.loop = true;
        v.volume = 0.5f;
        v.spatialBlend = i % 2 == 1 ? 1.0f : 0.0f;
        v.position = placeOf(i);
        v.maxDistance = 50;
        voices.push_back(v);
    }
    sr::ListenerState listener;
    if (!allHeard(voices, listener)) {
        state.SkipWithError("a voice would not be heard");
        return;
    }
    std::vector<float> out(static_cast<std::size_t>(kBlockFrames * 2));
    for (auto _ : state) {
        sr::mix(voices, listener, out.data(), kBlockFrames, kOutRate, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (!sounds(out)) state.SkipWithError("the block came out silent");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kVoices * kBlockFrames);
}
BENCHMARK(BM_Mix32Voices);

// An engine with 32 looping sources on objects of their own and a listener on a camera.
struct AudioScene {
    AudioScene() : engine(sr::EngineConfig{"/nonexistent", std::nullopt, 1}) {
        engine.log().toStderr = false;
        sr::AudioSystem& audio = engine.service<sr::AudioSystem>();
        for (const auto& c : makeClips()) audio.addClip(c);
        const char* names[] = {"a", "b", "c", "d"};
        engine.scene().createObject("Camera").addComponent<sr::AudioListener>();
        for (int i = 0; i < kVoices; ++i) {
            sr::GameObject& go = engine.scene().createObject("Source" + std::to_string(i));
            go.transform().setPosition(placeOf(i));
            auto* s = go.addComponent<sr::AudioSource>();
            s->clip.name = names[i % 4];
            s->loop = true;
            s->volume = 0.5f;
            s->pitch = pitchOf(i);
            s->spatialBlend = i % 2 == 1 ? 1.0f : 0.0f;
            s->maxDistance = 50;
            s->play();
        }
        engine.step(1.0 / 60);
    }
    sr::Engine engine;
};

void BM_Render32Sources(benchmark::State& state) {
    AudioScene scene;
    sr::AudioSystem& audio = scene.engine.service<sr::AudioSystem>();
    if (!allHeard(audio.voices(), audio.listenerState())) {
        state.SkipWithError("the system did not turn every source into a voice that is heard");
        return;
    }
    std::vector<float> out(static_cast<std::size_t>(kBlockFrames * audio.outputChannels()));
    for (auto _ : state) {
        audio.render(out.data(), kBlockFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (!sounds(out) || static_cast<int>(audio.voices().size()) != kVoices) {
        state.SkipWithError("rendering lost voices or came out silent");
    }
}
BENCHMARK(BM_Render32Sources);

void BM_AudioFrame32(benchmark::State& state) {
    AudioScene scene;
    sr::AudioSystem& audio = scene.engine.service<sr::AudioSystem>();
    const std::uint64_t startsBefore = audio.startSerial();
    for (auto _ : state) scene.engine.step(1.0 / 60);
    int playing = 0;
    for (const sr::AudioSource* s : audio.sources()) playing += s->isPlaying() ? 1 : 0;
    const bool heard = allHeard(audio.voices(), audio.listenerState());
    if (playing != kVoices || !heard || audio.startSerial() != startsBefore) {
        state.SkipWithError("sources stopped, restarted or went unheard");
    }
}
BENCHMARK(BM_AudioFrame32);

}  // namespace

BENCHMARK_MAIN();
