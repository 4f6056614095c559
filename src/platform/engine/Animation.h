#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Value.h"

namespace sr {

class AnimationService;
class ClipPlayer;
class Registry;
class Transform;

// One clip in one player: where its playhead is, how fast and which way it moves, how much of
// the pose it owns. Made by the player; game code reaches it through `Animation::state(name)`.
//
// Events fire when the playhead passes their time, in the order it meets them: rising going
// forwards, falling going backwards (negative speed, the way back of a ping-pong), so a clip
// that runs backwards fires its events in reverse. Each pass fires an event once: an event at a
// turning point of a ping-pong fires once per turn, and nothing fires again while a clamped
// clip holds at its end. After play, rewind or a time write, an event exactly at the new time
// fires with the next move; the events a jump skips over do not fire. A clip fading out still
// moves and fires its events until its weight reaches 0; a speed of 0 fires nothing.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return *clip_; }
    float length() const { return clip_->length; }

    // Seconds of clip per second of game time; negative plays backwards, 0 holds the pose.
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    // Seconds into the clip. Writing jumps (see above). A loop keeps its time within one pass,
    // so a write wraps it; a ping-pong write is held to [0, length].
    float time() const { return static_cast<float>(time_); }
    void setTime(float seconds);
    float normalizedTime() const { return static_cast<float>(time_ / clip_->length); }
    void setNormalizedTime(float t) { setTime(t * clip_->length); }

    // play() and crossFade() stop or fade out the other clips of the same layer only; a higher
    // layer's pose goes over a lower one's where both animate the same transform.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // Share of the pose, 0 to 1 within a layer; a write cancels a fade in progress.
    float weight() const { return weight_; }
    void setWeight(float weight);

    // Playing. Turning it on plays from the current time (with full weight if it had none)
    // without touching the other clips; turning it off holds the time where it is. stop()
    // instead also rewinds.
    bool enabled() const { return playing_; }
    void setEnabled(bool enabled);

    // The state's own mode, else the clip file's, else the player's default.
    WrapMode wrapMode() const;
    void setWrapMode(WrapMode mode) { wrapOverride_ = mode; }

private:
    friend class ClipPlayer;
    AnimationState(ClipPlayer& player, std::string name, const AnimationClip& clip)
        : player_(&player), name_(std::move(name)), clip_(&clip) {}

    ClipPlayer* player_;
    std::string name_;
    const AnimationClip* clip_;
    double time_ = 0;      // double: at the freeze's time scale a float playhead would stop moving
    double poseTime_ = 0;  // where a clip that ended this step left its pose, and with what weight
    float poseWeight_ = 0;
    float speed_ = 1;
    float weight_ = 0;
    float fadeTarget_ = 0;
    float fadeRate_ = 0;  // weight per second
    int layer_ = 0;
    int pingDirection_ = 1;
    std::optional<WrapMode> wrapOverride_;
    std::uint64_t startedStep_ = 0;  // the animation step it was started in, if started in one
    std::uint32_t serial_ = 0;       // moves on at every play, stop, rewind and time write
    bool playing_ = false;
    bool fading_ = false;
    bool fireAtStart_ = true;             // the next move includes the current time
    bool posePending_ = false;            // ended this step; its end pose still goes on the transforms
    bool passEnded_ = false;              // a loop or ping-pong finished a pass this step
    std::vector<std::uint32_t> targets_;  // per curve of the clip: the player's target index
};

// The machinery behind Animation and Animator: a set of clip states, their layers, fades and
// queues, the events they fire on the owner's object and the pose they write on its transforms.
class ClipPlayer {
public:
    // `defaultWrap` is read at every step, so the owner's field can change under it.
    ClipPlayer(Component& owner, const WrapMode* defaultWrap);
    ~ClipPlayer();
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // A state named `name` playing `clip` (which must outlive the player, as the library's do).
    // Returns the existing one when the name is taken.
    AnimationState& addState(std::string name, const AnimationClip& clip);
    AnimationState* find(std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    void play(AnimationState& s);
    void crossFade(AnimationState& s, float fadeSeconds);
    void playQueued(AnimationState& s);
    void crossFadeQueued(AnimationState& s, float fadeSeconds);
    void stop(AnimationState& s);
    void stopAll();
    void rewind(AnimationState& s);
    void rewindAll();
    bool anyPlaying() const;
    std::size_t queuedCount() const { return queue_.size(); }
    // A state that belongs to no player's set, reset on every call: what a lookup of an unknown
    // name hands back so that the caller's writes land nowhere.
    AnimationState& scratch(std::string_view name);

    WrapMode defaultWrapMode() const { return *defaultWrap_; }

    // Runs at the start of every step before any clip moves (the animator's transitions).
    std::function<void()> beforeAdvance;

    // Joins or leaves the scene's animation step (the owner does this on enable and disable).
    void attach();
    void detach();

    // One animation step: moves the clips, fires their events, starts what the queue allows and
    // writes the pose. The owner may be destroyed by an event handler; nothing of the player is
    // touched after that.
    void advance(float deltaTime, std::uint64_t step);

    Component& owner() const { return owner_; }

private:
    friend class AnimationState;
    enum class Walk { Go, Abandon, Halt };
    struct Queued {
        AnimationState* state;
        float fadeSeconds;
        bool crossFade;
    };
    struct Target {
        std::string path;
        CurveProperty property;
        std::string firstClip;  // names the clip when the path is missing
        Ref<Transform> transform;
        bool reported = false;  // a missing path is logged once
        // Blending scratch, valid while `stamp` is the player's current pose stamp.
        std::uint32_t stamp = 0;
        bool hasReference = false;
        glm::quat reference{1, 0, 0, 0};  // rotations are summed on its side of the sphere
        glm::vec3 sum{0};
        glm::quat rotationSum{0, 0, 0, 0};
        float remaining = 1;  // share of the pose no higher layer has taken
        float layerSum = 0;
    };
    struct Posed {
        AnimationState* state;
        float weight;
        float time;
    };

    std::uint64_t currentStep() const;
    void start(AnimationState& s, float weight);
    void stopState(AnimationState& s);
    void playNow(AnimationState& s);
    void crossFadeNow(AnimationState& s, float fadeSeconds);
    void dropQueued(int layer);
    bool layerIdle(int layer) const;
    bool layerDone(int layer, std::uint64_t step) const;
    Walk advanceState(AnimationState& s, float deltaTime);
    Walk fireRange(AnimationState& s, double from, double to, bool forward, std::uint32_t serial);
    Walk fire(AnimationState& s, const AnimationEvent& e, std::uint32_t serial);
    // Starts the waiting entries whose layer is done (only those of `onlyLayer` when given).
    void startQueued(std::uint64_t step, const int* onlyLayer);
    void applyPose();
    Transform* resolve(Target& t);

    Component& owner_;
    Ref<Component> ownerRef_;
    const WrapMode* defaultWrap_;
    AnimationService* service_ = nullptr;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Queued> queue_;
    std::vector<Target> targets_;
    std::vector<Posed> posing_;  // scratch of applyPose
    std::unique_ptr<AnimationState> scratch_;
    std::uint32_t poseStamp_ = 0;
    bool beforeStep_ = false;
};

// The clip player component: the clips named in content, played, cross-faded and queued by
// game code, buttons and events.
//
// `playAutomatically` plays the default clip every time the component becomes enabled and
// active, so a dialog that is shown again opens again. Disabling holds every clip where it is.
class Animation : public Component {
public:
    Animation();
    static void reflect(Reflection<Animation>& r);

    ClipRef clip;                // the default clip
    std::vector<ClipRef> clips;  // the playable set (the default clip belongs to it too)
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  // for clips whose file gives no wrap mode

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // From the start; stops the other clips of its layer and whatever waits in its queue.
    // False (with the error logged) for a clip this component does not have.
    bool play();
    bool play(std::string_view name);
    // Fades the clip in and the others of its layer out over `fadeLength` seconds of game time.
    // The clip goes on from its current time (rewind first to restart it); one that is not
    // playing starts from its time, which is 0 unless it was set.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    // Once every clip playing on the clip's layer is done, plays it (or cross-fades it in) from
    // the start; at once when the layer is idle. A once clip is done when it stops; a loop or
    // ping-pong when it finishes its current pass; a clamped clip when it reaches its end.
    bool playQueued(std::string_view name);
    bool crossFadeQueued(std::string_view name, float fadeLength = 0.3f);
    // Stops and rewinds (every clip, and drops the queue; or one clip and its queued plays). The
    // transforms keep the pose they have.
    void stop();
    void stop(std::string_view name);
    void rewind();
    void rewind(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    // The state of a clip. An unknown name logs an error and hands back a scratch state whose
    // writes go nowhere, so game code never needs to guard its tuning lines.
    AnimationState& state(std::string_view name);
    AnimationState& operator[](std::string_view name) { return state(name); }
    // Null, without a log line, for an unknown name.
    AnimationState* findState(std::string_view name);

    // Makes a library clip playable on this component (as if it were listed in `clips`).
    bool addClip(const std::string& name);

    ClipPlayer& player() { return player_; }

private:
    void makeStates();
    AnimationState* lookup(std::string_view name, const char* doing);
    bool listed(std::string_view name) const;

    ClipPlayer player_;
    bool statesMade_ = false;
};

// Registers Animation and Animator under their content names.
void registerAnimationComponents(Registry& registry);

}  // namespace sr
