/*
 * Keeps the playback state of one main clip and a list of one-shots, hands it to the mixer as
 * voices, and moves the cursors on by real time. The main playback counts only while `clip` still
 * names the sound it was started with. Operations that change playback finish with publish(),
 * which copies the state into the reflected read-outs; a later difference between timeReadout_ and
 * timePublished_ is how absorbFieldWrites() recognises a seek written from outside. Registration
 * with the AudioSystem runs from onEnable() to onDisable().
 */
#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace sr {

void AudioSource::reflect(Reflection<AudioSource>& r) {
    r.field("clip", &AudioSource::clip);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("loop", &AudioSource::loop);
    r.field("playOnAwake", &AudioSource::playOnAwake);
    r.field("spatialBlend", &AudioSource::spatialBlend);
    r.field("panStereo", &AudioSource::panStereo);
    r.field("mute", &AudioSource::mute);
    r.field("minDistance", &AudioSource::minDistance);
    r.field("maxDistance", &AudioSource::maxDistance);
    r.field("rolloffMode", &AudioSource::rolloffMode);
    // State read-outs: kept current every frame and after every operation. Writing "time" seeks
    // (taken in before the next mix); writing "isPlaying" changes nothing.
    r.field("isPlaying", &AudioSource::playingReadout_);
    r.field("time", &AudioSource::timeReadout_);
    r.op("play", &AudioSource::play);
    r.op("playOneShot", &AudioSource::playOneShot);
    r.op("pause", &AudioSource::pause);
    r.op("unPause", &AudioSource::unPause);
    r.op("stop", &AudioSource::stop);
}

AudioSource::~AudioSource() {
    // Normally gone already through onDisable; this covers a component freed without its hooks.
    if (registeredWith_) registeredWith_->removeSource(*this);
}

AudioSystem& AudioSource::system() const { return engine().service<AudioSystem>(); }

// Compared by name, so assigning another sound to `clip` ends the main playback for every query at
// once, even before publish() or advance() frees it. A true result also means main_ is not null,
// which callers rely on.
bool AudioSource::mainLive() const { return main_ && mainClipName_ == clip.name; }

void AudioSource::awake() {
    // Decoding on first play would stall the frame that fires the first shot; the scene load is
    // where waiting is expected.
    if (clip) system().clip(clip.name);
    publish();
}

void AudioSource::onEnable() {
    if (!registeredWith_) {
        registeredWith_ = &system();
        registeredWith_->addSource(*this);
    }
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    // Clearing the pointer lets the next onEnable() register again and keeps the destructor from
    // removing the source a second time.
    if (registeredWith_) {
        registeredWith_->removeSource(*this);
        registeredWith_ = nullptr;
    }
}

void AudioSource::onDestroy() { stop(); }

// The serial comes from the AudioSystem and not from this source, so starts of different sources
// can be put in order. The map keeps the latest serial per clip: starts 5 and 9 of one clip leave
// only 9.
void AudioSource::noteStart(const std::string& clipName, bool oneShot) {
    const std::uint64_t serial = system().noteStart();
    ++startCount_;
    lastStart_ = serial;
    lastStartByClip_[clipName] = serial;
    Trace& trace = engine().trace();
    if (trace.active()) {
        trace.event("sound", {{"object", gameObject().path()}, {"clip", clipName}, {"oneShot", oneShot}});
    }
}

void AudioSource::stopMain() {
    main_.reset();
    mainClipName_.clear();
}

void AudioSource::play() {
    absorbFieldWrites();
    // Done ahead of the early returns below, so one-shots resume even when there is no main clip
    // to start.
    for (Playback& p : oneShots_) p.paused = false;
    stopMain();
    if (!clip) {
        publish();
        return;
    }
    std::shared_ptr<const AudioClip> c = system().clip(clip.name);
    if (!c) {
        publish();
        return;  // the cache has logged what is wrong with the file
    }
    main_ = std::make_unique<Playback>();
    // A backwards clip starts one past its last frame: 48000 frames give a cursor of 48000.0,
    // which then counts down. The length has to be read before `c` is moved from on the next line.
    main_->cursor = pitch < 0 ? static_cast<double>(c->samples()) : 0.0;
    main_->clip = std::move(c);
    mainClipName_ = clip.name;
    noteStart(clip.name, false);
    publish();
}

void AudioSource::playOneShot(const SoundRef& sound, float volumeScale) {
    if (!sound) return;
    std::shared_ptr<const AudioClip> c = system().clip(sound.name);
    if (!c) return;
    // New one-shots go to the back, so the front is the oldest. With 32 held, the 33rd start drops
    // one and the count stays at 32. A sound that fails to load has returned by now and pushes
    // nothing out.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    Playback p;
    p.cursor = pitch < 0 ? static_cast<double>(c->samples()) : 0.0;
    p.clip = std::move(c);
    p.volumeScale = volumeScale;
    oneShots_.push_back(std::move(p));
    noteStart(sound.name, true);
    publish();
}

// Pausing is a flag on each playback, not on the source: a one-shot started after this call plays
// while the others wait, and isPlaying() and isPaused() are then both true.
void AudioSource::pause() {
    absorbFieldWrites();
    if (mainLive()) main_->paused = true;
    for (Playback& p : oneShots_) p.paused = true;
    publish();
}

void AudioSource::unPause() {
    absorbFieldWrites();
    if (mainLive()) main_->paused = false;
    for (Playback& p : oneShots_) p.paused = false;
    publish();
}

void AudioSource::stop() {
    stopMain();
    oneShots_.clear();
    publish();
}

bool AudioSource::isPlaying() const {
    if (mainLive() && !main_->paused) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Playback& p) { return !p.paused; });
}

bool AudioSource::isPaused() const {
    if (mainLive() && main_->paused) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Playback& p) { return p.paused; });
}

// The cursor counts frames at the clip's own rate: 24000 in a 48000 Hz clip is 0.5 s, whatever the
// pitch.
float AudioSource::playbackTime() const {
    if (!mainLive()) return 0;
    return static_cast<float>(main_->cursor / main_->clip->frequency());
}

void AudioSource::setPlaybackTime(float seconds) {
    if (mainLive()) {
        const double length = main_->clip->samples();
        // NaN and infinity seek to the start, so a bad value never reaches the cursor.
        double cursor = std::isfinite(seconds) ? static_cast<double>(seconds) * main_->clip->frequency() : 0.0;
        if (loop) {
            // A looping clip is not clamped: the target goes through advanceCursor with a step of
            // 0 frames. The branches below are for one-time clips: in one of 96000 frames at 48000
            // Hz, 3 s means frame 144000, which stops it at pitch 0 or above and becomes 96000 at
            // a negative pitch.
            advanceCursor(cursor, 0.0, length, true);
        } else if (cursor < 0) {
            cursor = 0;
        } else if (cursor >= length) {
            // Past the end of a one-time clip there is nothing left to play, in either direction
            // a forward clip would go; a backwards one starts again from its end.
            if (pitch >= 0) {
                stopMain();
                publish();
                return;
            }
            cursor = length;
        }
        main_->cursor = cursor;
    }
    // Also reached with no live main clip: the written time is then replaced by 0 and not kept for
    // a later play().
    publish();
}

void AudioSource::absorbFieldWrites() {
    // Exact comparison of floats works here because publish() stores one value in both fields.
    // Writing back the time just read is therefore no seek.
    if (timeReadout_ != timePublished_) setPlaybackTime(timeReadout_);
}

void AudioSource::publish() {
    // Must come before the read-outs are taken.
    if (main_ && !mainLive()) stopMain();  // the clip was swapped: the old one no longer plays
    playingReadout_ = isPlaying();
    timeReadout_ = timePublished_ = playbackTime();
}

void AudioSource::appendVoices(std::vector<MixVoice>& out) const {
    // One voice is filled with the shared settings and pushed repeatedly, so each block below must
    // set every field that differs between playbacks. The clip pointers do not own; the Playback
    // entries hold the references.
    MixVoice v;
    v.volume = volume;
    v.pitch = pitch;
    v.mute = mute;
    v.spatialBlend = spatialBlend;
    v.panStereo = panStereo;
    v.position = transform().position();
    v.minDistance = minDistance;
    v.maxDistance = maxDistance;
    v.rolloff = rolloffMode;
    if (mainLive()) {
        v.clip = main_->clip.get();
        v.cursor = main_->cursor;
        v.loop = loop;
        v.paused = main_->paused;
        out.push_back(v);
    }
    for (const Playback& p : oneShots_) {
        v.clip = p.clip.get();
        v.cursor = p.cursor;
        // Resets what the main clip may have left in `v`: one-shots ignore the source's loop
        // setting.
        v.loop = false;
        v.paused = p.paused;
        v.volume = volume * p.volumeScale;
        out.push_back(v);
    }
}

void AudioSource::advance(double realSeconds) {
    if (main_ && !mainLive()) stopMain();
    // Returns whether the playback goes on; a paused one stays without moving. For example, 0.02 s
    // at 48000 Hz and pitch 1.5 is 1440 frames, and a negative pitch gives a negative step.
    auto step = [&](Playback& p, bool loops) {
        if (p.paused) return true;
        const double frames = realSeconds * p.clip->frequency() * static_cast<double>(pitch);
        return advanceCursor(p.cursor, frames, static_cast<double>(p.clip->samples()), loops);
    };
    if (main_ && !step(*main_, loop)) stopMain();
    auto ended = [&](Playback& p) { return !step(p, false); };
    // The predicate moves the cursor as well as testing it; remove_if calls it exactly once per
    // element, so no one-shot advances twice. The read-outs stay as they were until publish()
    // runs.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), ended), oneShots_.end());
}

std::uint64_t AudioSource::lastStartSerial(std::string_view clipName) const {
    // An empty name asks for the latest start of any clip; 0 means there was none.
    if (clipName.empty()) return lastStart_;
    auto it = lastStartByClip_.find(clipName);
    return it == lastStartByClip_.end() ? 0 : it->second;
}

std::vector<std::string> AudioSource::clipsStartedAfter(std::uint64_t serial) const {
    std::vector<std::pair<std::uint64_t, std::string>> hits;
    for (const auto& [name, s] : lastStartByClip_) {
        if (s > serial) hits.emplace_back(s, name);
    }
    // The map is ordered by name, so the hits need sorting by serial. With a at 5, b at 9 and c at
    // 7, asking for starts after 5 gives b, c; a clip started several times appears once.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(std::move(h.second));
    return out;
}

}  // namespace sr
