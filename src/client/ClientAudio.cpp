#include "client/ClientAudio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "client/AlsaErrors.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Time.h"

namespace sr::client {

namespace {

constexpr int kRates[] = {44100, 22050};
constexpr int kChannels = 2;
constexpr Uint16 kDeviceFrames = 1024;
// Enough for a few slow frames; beyond that old sound is dropped rather than played late.
constexpr double kQueueSeconds = 0.25;

// Runs at the end of every engine frame on the main thread, after the audio system has taken the
// frame's snapshot of its voices.
class AudioPump final : public EngineService {
public:
    explicit AudioPump(Engine&) {}
    std::function<void()> onEndOfFrame;
    void endOfFrame() override {
        if (onEndOfFrame) onEndOfFrame();
    }
};

}  // namespace

void SampleQueue::reset(std::size_t capacityFloats) {
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.assign(capacityFloats, 0.0f);
    head_ = size_ = 0;
}

void SampleQueue::push(const float* samples, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t cap = ring_.size();
    if (cap == 0) return;
    if (count > cap) {
        samples += count - cap;
        count = cap;
    }
    if (size_ + count > cap) {
        const std::size_t drop = size_ + count - cap;
        head_ = (head_ + drop) % cap;
        size_ -= drop;
    }
    for (std::size_t i = 0; i < count; ++i) ring_[(head_ + size_ + i) % cap] = samples[i];
    size_ += count;
}

std::size_t SampleQueue::pop(float* out, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t n = std::min(count, size_);
    const std::size_t cap = ring_.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = ring_[(head_ + i) % cap];
    if (n > 0) {
        head_ = (head_ + n) % cap;
        size_ -= n;
    }
    std::fill(out + n, out + count, 0.0f);
    return n;
}

std::size_t SampleQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_;
}

struct ClientAudio::State {
    explicit State(Engine& e) : engine(e) {}
    Engine& engine;
    SDL_AudioDeviceID device = 0;
    bool initedAudio = false;
    int rate = 0;
    double owed = 0;  // fractional frames carried between engine frames
    float master = 1;
    std::vector<float> scratch;
    SampleQueue queue;

    static void SDLCALL callback(void* user, Uint8* stream, int len) {
        // The device's thread: only the queue, never the engine.
        auto* self = static_cast<State*>(user);
        self->queue.pop(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
    }

    void pump() {
        AudioSystem& audio = engine.service<AudioSystem>();
        owed += static_cast<double>(engine.time().unscaledDeltaTime()) * rate;
        const int frames = static_cast<int>(std::floor(owed));
        if (frames <= 0) return;
        owed -= frames;
        const std::size_t floats = static_cast<std::size_t>(frames) * kChannels;
        // Grows to the longest frame once, then is reused.
        if (scratch.size() < floats) scratch.resize(floats);
        audio.render(scratch.data(), frames);
        if (master < 1) {
            for (std::size_t i = 0; i < floats; ++i) scratch[i] *= master;
        }
        queue.push(scratch.data(), floats);
    }
};

ClientAudio::ClientAudio(Engine& engine) : state_(std::make_unique<State>(engine)) {}

ClientAudio::~ClientAudio() { close(); }

bool ClientAudio::open() {
    State& s = *state_;
    if (s.device) return true;
    // Without a sound card ALSA would print a dozen lines of its own: one warning says it all.
    keepAlsaErrorsOffStderr();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            s.engine.log().warning(std::string("sound: ") + SDL_GetError());
            return false;
        }
        s.initedAudio = true;
    }
    for (int rate : kRates) {
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = kDeviceFrames;
        want.callback = &State::callback;
        want.userdata = &s;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (s.device) {
            s.rate = rate;
            break;
        }
    }
    logAlsaErrors(s.engine.log());
    if (!s.device) {
        s.engine.log().warning(std::string("sound: no device (") + SDL_GetError() + ")");
        if (s.initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.initedAudio = false;
        return false;
    }
    s.engine.service<AudioSystem>().setOutputFormat(s.rate, kChannels);
    s.queue.reset(static_cast<std::size_t>(kQueueSeconds * s.rate) * kChannels);
    s.owed = 0;
    s.engine.service<AudioPump>().onEndOfFrame = [&s] { s.pump(); };
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void ClientAudio::setMasterVolume(float volume) {
    state_->master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void ClientAudio::close() {
    State& s = *state_;
    if (!s.device) return;
    if (AudioPump* pump = s.engine.findService<AudioPump>()) pump->onEndOfFrame = nullptr;
    // Closing waits for a running callback, so the queue is not in use afterwards.
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
    if (s.initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.initedAudio = false;
}

}  // namespace sr::client
