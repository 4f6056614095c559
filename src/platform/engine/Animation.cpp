/*
 * Plays keyframed clips on the transforms under an object: it moves each playing state's time,
 * fires the events passed on the way and blends the sampled curves. Animation turns clip names
 * into states and hands requests to its ClipPlayer, which starts, fades, queues and stops them per
 * layer. While attached, the player is registered with the scene's AnimationService; advance()
 * moves the states, then starts queued entries, then writes the pose. Event handlers may call back
 * into all of this, so a restart, stop or seek bumps the state's serial_, which tells a running
 * walk to give up.
 */
#include "platform/engine/Animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/engine/AnimationService.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace sr {

namespace {
// A step never covers more passes of a loop than this; a longer one (a tiny clip in a hitch)
// skips whole passes, firing nothing for them, instead of spinning through thousands.
constexpr int kMaxPassesPerStep = 64;

const AnimationClip& scratchClip() {
    static const AnimationClip clip{};
    return clip;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}

// Receivers of one event, gathered before any is called: a handler may add or remove components.
// Objects rarely carry more than a handful, so the usual case needs no allocation.
class Receivers {
public:
    // Entries past the inline array spill into more_, so index 6 is more_[0]. The components are
    // held as Refs because a handler called earlier may destroy one that is still waiting its
    // turn.
    void add(Component* c, const OpInfo* op) {
        if (count_ < kInline) {
            inline_[count_] = {Ref<Component>(c), op};
        } else {
            more_.push_back({Ref<Component>(c), op});
        }
        ++count_;
    }
    std::size_t size() const { return count_; }
    std::pair<Ref<Component>, const OpInfo*>& operator[](std::size_t i) {
        return i < kInline ? inline_[i] : more_[i - kInline];
    }

private:
    static constexpr std::size_t kInline = 6;
    std::pair<Ref<Component>, const OpInfo*> inline_[kInline];
    std::vector<std::pair<Ref<Component>, const OpInfo*>> more_;
    std::size_t count_ = 0;
};
}  // namespace

// AnimationState ------------------------------------------------------------------------------

void AnimationState::setTime(float seconds) {
    double t = seconds;
    const double length = clip_->length;
    switch (wrapMode()) {
        case WrapMode::Loop:
            // fmod keeps the sign of its input, so a negative time needs one more length: in a 2 s
            // clip, -0.5 becomes 1.5, while 2 becomes 0.
            t = std::fmod(t, length);
            if (t < 0) t += length;
            break;
        case WrapMode::PingPong: t = std::clamp(t, 0.0, length); break;
        case WrapMode::Once:
        // Left as given, even outside the clip: a Once clip set past its end finishes on its next
        // forward move.
        case WrapMode::ClampForever: break;
    }
    time_ = t;
    // An event exactly at the new time counts as not yet fired, so the next move includes it. The
    // new serial_ stops a walk that is under way from overwriting this time.
    fireAtStart_ = true;
    ++serial_;
}

// Ends a running fade, which would otherwise pull the weight away again on the next step. There is
// no upper limit; applyPose() scales down a layer whose weights exceed 1.
void AnimationState::setWeight(float weight) {
    weight_ = std::max(weight, 0.0f);
    fading_ = false;
}

// Unlike play(), enabling keeps the current time and leaves the other states of the layer alone. A
// stopped state has weight 0 and would show nothing, so it starts at 1; disabling keeps time and
// weight for a later resume.
void AnimationState::setEnabled(bool enabled) {
    if (enabled == playing_) return;
    if (enabled) {
        player_->start(*this, weight_ > 0 ? weight_ : 1.0f);
    } else {
        playing_ = false;
        fading_ = false;
        ++serial_;
    }
}

// The state's own override wins, then the clip's mode, then the player's default. It is looked up
// on each call, so a change takes effect at the next step even while the clip plays.
WrapMode AnimationState::wrapMode() const {
    if (wrapOverride_) return *wrapOverride_;
    if (clip_->wrapMode) return *clip_->wrapMode;
    return player_->defaultWrapMode();
}

// ClipPlayer: set-up and requests ---------------------------------------------------------------

ClipPlayer::ClipPlayer(Component& owner, const WrapMode* defaultWrap)
    : owner_(owner), ownerRef_(&owner), defaultWrap_(defaultWrap) {
    assert(defaultWrap_);
}

// Leaves the service's list before the memory goes, so the service is not left with a dead player.
ClipPlayer::~ClipPlayer() { detach(); }

void ClipPlayer::attach() {
    if (service_) return;
    service_ = &owner_.scene().service<AnimationService>();
    service_->add(*this);
}

void ClipPlayer::detach() {
    if (!service_) return;
    service_->remove(*this);
    service_ = nullptr;
}

// Gives 0 outside a step and during the beforeAdvance hook. start() stores this number, and
// advance() skips a state whose number equals the running step, so a clip started by an event
// handler first moves in the next step.
std::uint64_t ClipPlayer::currentStep() const {
    return !beforeStep_ && service_ && service_->inStep() ? service_->stepNumber() : 0;
}

// A known name returns its existing state and ignores the clip passed in. Targets are shared
// between states: two clips that animate the same path and property use one entry in targets_,
// which is what lets applyPose() blend them.
AnimationState& ClipPlayer::addState(std::string name, const AnimationClip& clip) {
    if (AnimationState* existing = find(name)) return *existing;
    auto owned = std::unique_ptr<AnimationState>(new AnimationState(*this, std::move(name), clip));
    AnimationState& s = *owned;
    for (const TransformCurve& curve : clip.curves) {
        std::uint32_t index = 0;
        while (index < targets_.size() &&
               (targets_[index].path != curve.path || targets_[index].property != curve.property)) {
            ++index;
        }
        if (index == targets_.size()) {
            Target t;
            t.path = curve.path;
            t.property = curve.property;
            t.firstClip = clip.name;
            targets_.push_back(std::move(t));
        }
        // One index is added per curve, in curve order, so s.targets_[c] belongs to
        // clip.curves[c]. applyPose() relies on this pairing.
        s.targets_.push_back(index);
    }
    states_.push_back(std::move(owned));
    return s;
}

AnimationState* ClipPlayer::find(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name_ == name) return s.get();
    }
    return nullptr;
}

// The result is not in states_, so advance() and applyPose() do not see it. Each call destroys the
// state made by the call before, so callers must not hold on to the reference.
AnimationState& ClipPlayer::scratch(std::string_view name) {
    scratch_.reset(new AnimationState(*this, std::string(name), scratchClip()));
    return *scratch_;
}

// Leaves time_ as it is; callers that want the clip from its beginning reset the time first.
void ClipPlayer::start(AnimationState& s, float weight) {
    s.playing_ = true;
    s.weight_ = weight;
    s.fading_ = false;
    s.startedStep_ = currentStep();
    ++s.serial_;
}

// Back to the beginning with weight 0. A pending final pose is left alone on purpose:
// advanceState() records it just before calling this, and applyPose() still has to show it.
void ClipPlayer::stopState(AnimationState& s) {
    s.playing_ = false;
    s.fading_ = false;
    s.weight_ = 0;
    s.time_ = 0;
    s.pingDirection_ = 1;
    s.fireAtStart_ = true;
    ++s.serial_;
}

void ClipPlayer::dropQueued(int layer) {
    std::erase_if(queue_, [layer](const Queued& q) { return q.state->layer_ == layer; });
}

// A layer plays one clip at a time unless a fade overlaps them, so the others on it stop at once.
// If s is already playing it restarts from 0.
void ClipPlayer::playNow(AnimationState& s) {
    for (auto& other : states_) {
        if (other.get() != &s && other->playing_ && other->layer_ == s.layer_) stopState(*other);
    }
    s.time_ = 0;
    s.pingDirection_ = 1;
    s.fireAtStart_ = true;
    start(s, 1);
}

// Does not rewind s: a clip already playing carries on from where it is and only its weight
// changes. The queue is untouched, since startQueued() calls this while working through it.
void ClipPlayer::crossFadeNow(AnimationState& s, float fadeSeconds) {
    // Written as a negation so that a NaN length also takes the immediate switch instead of
    // reaching the divisions below.
    if (!(fadeSeconds > 0)) {
        for (auto& other : states_) {
            if (other.get() != &s && other->playing_ && other->layer_ == s.layer_) stopState(*other);
        }
        if (s.playing_) {
            s.weight_ = 1;
            s.fading_ = false;
        } else {
            start(s, 1);
        }
        return;
    }
    // Every weight reaches its target when the fade ends, whatever it starts from.
    for (auto& other : states_) {
        AnimationState& o = *other;
        if (&o == &s || !o.playing_ || o.layer_ != s.layer_) continue;
        if (o.weight_ <= 0) {
            stopState(o);
            continue;
        }
        o.fading_ = true;
        o.fadeTarget_ = 0;
        // Rates are weight per second and take in the present weight. A state at 0.5 faded over
        // 0.25 s gets a rate of 2, so a 0.1 s step takes 0.2 off it.
        o.fadeRate_ = o.weight_ / fadeSeconds;
    }
    // Must come before the rate is worked out, because start() sets the weight and clears fading_.
    // A state already playing at 0.4 keeps that weight and has only 0.6 left to gain.
    if (!s.playing_) start(s, 0);
    if (s.weight_ < 1) {
        s.fading_ = true;
        s.fadeTarget_ = 1;
        s.fadeRate_ = (1 - s.weight_) / fadeSeconds;
    } else {
        s.fading_ = false;
    }
}

// A direct request overrides what was waiting on this layer; queues of other layers stay.
void ClipPlayer::play(AnimationState& s) {
    dropQueued(s.layer_);
    playNow(s);
}

void ClipPlayer::crossFade(AnimationState& s, float fadeSeconds) {
    dropQueued(s.layer_);
    crossFadeNow(s, fadeSeconds);
}

bool ClipPlayer::layerIdle(int layer) const {
    return std::none_of(states_.begin(), states_.end(), [layer](const auto& s) {
        return s->playing_ && s->layer_ == layer;
    });
}

void ClipPlayer::playQueued(AnimationState& s) {
    // Queued before the idle check, so that it takes its place behind older entries of the same
    // layer.
    queue_.push_back({&s, 0, false});
    // On an idle layer the request starts at once (after any still waiting there).
    if (layerIdle(s.layer_)) startQueued(currentStep(), &s.layer_);
}

void ClipPlayer::crossFadeQueued(AnimationState& s, float fadeSeconds) {
    queue_.push_back({&s, fadeSeconds, true});
    if (layerIdle(s.layer_)) startQueued(currentStep(), &s.layer_);
}

// Its queue entries go as well, or the clip would start again once the layer became free.
void ClipPlayer::stop(AnimationState& s) {
    stopState(s);
    std::erase_if(queue_, [&s](const Queued& q) { return q.state == &s; });
}

void ClipPlayer::stopAll() {
    for (auto& s : states_) {
        // States already at rest are passed over, so their serial_ does not change for nothing.
        if (s->playing_ || s->time_ != 0) stopState(*s);
    }
    queue_.clear();
}

// Changes only the position, not the weight or whether the clip plays. A handler may rewind its
// own clip: the new serial_ makes the walk stop before it writes its own time over the 0.
void ClipPlayer::rewind(AnimationState& s) {
    s.time_ = 0;
    s.pingDirection_ = 1;
    s.fireAtStart_ = true;
    ++s.serial_;
}

void ClipPlayer::rewindAll() {
    for (auto& s : states_) rewind(*s);
}

bool ClipPlayer::anyPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

// ClipPlayer: the step ------------------------------------------------------------------------

bool ClipPlayer::layerDone(int layer, std::uint64_t step) const {
    // Tells whether a queued entry may take over the layer. Each playing state on it must have
    // reached an end; a layer with nothing playing counts as done.
    for (const auto& p : states_) {
        const AnimationState& s = *p;
        if (!s.playing_ || s.layer_ != layer) continue;
        // Something started in this very step has not moved yet, so it cannot have finished. Step
        // 0 means a call from outside a step, where the comparison would say nothing.
        if (step != 0 && s.startedStep_ == step) return false;
        switch (s.wrapMode()) {
            // A Once clip stops itself at its end, so one still playing has not got there.
            case WrapMode::Once: return false;
            case WrapMode::Loop:
            case WrapMode::PingPong:
                // passEnded_ is cleared at the start of each step, so a looping clip gives way
                // only in a step in which it reached an end.
                if (!s.passEnded_) return false;
                break;
            case WrapMode::ClampForever:
                // The time of a clamped clip runs past its ends, which is how its end shows here:
                // the length when playing forward, 0 when playing backward.
                if (s.speed_ >= 0 ? s.time_ < s.clip_->length : s.time_ > 0) return false;
                break;
        }
    }
    return true;
}

void ClipPlayer::startQueued(std::uint64_t step, const int* onlyLayer) {
    // First come first served per layer: an entry started here makes its layer busy again, so
    // the next entry of that layer waits for it.
    const std::optional<int> only = onlyLayer ? std::optional<int>(*onlyLayer) : std::nullopt;
    for (std::size_t i = 0; i < queue_.size();) {
        // Copied because the entry is erased before it is used. After the erase the next entry
        // sits at the same index, so i moves on only when an entry is left waiting.
        const Queued q = queue_[i];
        if ((only && q.state->layer_ != *only) || !layerDone(q.state->layer_, step)) {
            ++i;
            continue;
        }
        queue_.erase(queue_.begin() + static_cast<long>(i));
        if (q.crossFade) {
            // crossFadeNow() keeps the time of a clip that is already playing, but a queued
            // request starts from the beginning, even when the clip follows itself.
            rewind(*q.state);
            crossFadeNow(*q.state, q.fadeSeconds);
        } else {
            playNow(*q.state);
        }
    }
}

// Calls each component of the object that has an operation named by the event, then reports how
// the walk may go on: Go, Abandon when a handler changed this state, or Halt when the owner is
// gone or no longer running.
ClipPlayer::Walk ClipPlayer::fire(AnimationState& s, const AnimationEvent& e, std::uint32_t serial) {
    // A handler may destroy the owner, and this player with it: keep what is needed afterwards
    // on the stack, and look at nothing of the player once the owner is gone.
    const Ref<Component> self = ownerRef_;
    Engine& engine = owner_.engine();
    GameObject& go = owner_.gameObject();
    const std::string& clipName = s.clip_->name;
    if (engine.trace().active()) {
        engine.trace().event("clip-event", {{"object", go.path()}, {"clip", clipName}, {"op", e.op}});
    }
    Receivers receivers;
    for (const auto& c : go.components()) {
        if (const OpInfo* op = c->typeInfo().findOp(e.op)) receivers.add(c.get(), op);
    }
    if (receivers.size() == 0) {
        // A missing receiver is logged but does not stop the clip or its later events.
        engine.log().error(go.path() + ": clip " + clipName + ": event " + e.op + " at " + seconds(e.time) +
                           " has no receiver");
        return Walk::Go;
    }
    static const std::vector<Value> kNoArgs;
    std::string err;
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        auto& [ref, op] = receivers[i];
        Component* c = ref.get();
        // Removed by a handler called before it for this same event.
        if (!c) continue;
        // Like a message: an operation without a parameter takes the event without its argument.
        const std::vector<Value>& args = op->arity > 0 ? e.args : kNoArgs;
        err.clear();
        if (!op->call(*c, args, err)) {
            engine.log().error((self ? go.path() : std::string("(destroyed object)")) + ": clip " + clipName +
                               ": event " + e.op + " to " + c->typeName() + ": " + err);
        }
        if (!self) return Walk::Halt;
    }
    if (!self) return Walk::Halt;
    // An owner that is switched off or waiting to be destroyed still exists, but must fire no
    // further events and write no pose in this step.
    if (!owner_.isActiveAndEnabled() || owner_.isDestroyPending() || go.isDestroyPending()) return Walk::Halt;
    // A handler that replayed, stopped, rewound or moved this clip has the last word. Comparing
    // serials also catches a stop followed by a restart, where playing_ alone would look
    // unchanged.
    if (s.serial_ != serial || !s.playing_) return Walk::Abandon;
    return Walk::Go;
}

// Fires the events between two times in the order the playhead meets them. The binary searches
// need the clip's events sorted by rising time.
ClipPlayer::Walk ClipPlayer::fireRange(AnimationState& s, double from, double to, bool forward, std::uint32_t serial) {
    const std::vector<AnimationEvent>& events = s.clip_->events;
    const bool withStart = s.fireAtStart_;
    // Cleared before any handler runs, so that a handler which moves the time can set it again for
    // the next move.
    s.fireAtStart_ = false;
    if (events.empty()) return Walk::Go;
    const auto before = [](const AnimationEvent& e, double t) { return e.time < t; };
    const auto after = [](double t, const AnimationEvent& e) { return t < e.time; };
    if (forward) {
        // (from, to], or [from, to] for the first move after the time was set.
        auto lo = withStart ? std::lower_bound(events.begin(), events.end(), from, before)
                            : std::upper_bound(events.begin(), events.end(), from, after);
        // The start is left out because the previous move included it as its end. With events at
        // 0.5 and 1, moving 0.2 to 0.5 fires the first and moving 0.5 to 1 fires only the second.
        const auto hi = std::upper_bound(lo, events.end(), to, after);
        for (auto i = static_cast<std::size_t>(lo - events.begin()); i < static_cast<std::size_t>(hi - events.begin());
             ++i) {
            if (Walk w = fire(s, events[i], serial); w != Walk::Go) return w;
        }
    } else {
        // [to, from), or [to, from] for the first move after the time was set; falling.
        const auto lo = std::lower_bound(events.begin(), events.end(), to, before);
        const auto hi = withStart ? std::upper_bound(lo, events.end(), from, after)
                                  : std::lower_bound(lo, events.end(), from, before);
        // Counts down from one past the last match and fires i - 1, since an unsigned index cannot
        // go below 0 to end the loop.
        for (auto i = static_cast<std::size_t>(hi - events.begin()); i > static_cast<std::size_t>(lo - events.begin());
             --i) {
            if (Walk w = fire(s, events[i - 1], serial); w != Walk::Go) return w;
        }
    }
    return Walk::Go;
}

// Moves one state by speed times deltaTime, splitting the distance wherever the playhead meets an
// end of the clip. time_ is written only after the events of that stretch returned Go, so a time
// set by a handler survives.
ClipPlayer::Walk ClipPlayer::advanceState(AnimationState& s, float deltaTime) {
    const std::uint32_t serial = s.serial_;
    const double length = s.clip_->length;
    if (!(length > 0)) return Walk::Go;  // refused by the loader; a clip made in code could still be empty
    const WrapMode mode = s.wrapMode();
    double remaining = std::abs(static_cast<double>(s.speed_) * deltaTime);
    int direction = s.speed_ > 0 ? 1 : -1;
    // A negative speed on the return leg of a ping-pong runs forward again: -1 times -1 gives 1.
    if (mode == WrapMode::PingPong) direction *= s.pingDirection_;

    if (mode == WrapMode::ClampForever) {
        // One pass, and the time runs on past its ends; the events outside [0, length] are none.
        const double to = s.time_ + direction * remaining;
        if (Walk w = fireRange(s, s.time_, to, direction > 0, serial); w != Walk::Go) return w;
        s.time_ = to;
        return Walk::Go;
    }
    for (int passes = 1;; ++passes) {
        if (direction > 0) {
            const double to = s.time_ + remaining;
            // Landing exactly on the end takes the path below, so the pass ends in this step and
            // not in the next one.
            if (to < length) {
                if (Walk w = fireRange(s, s.time_, to, true, serial); w != Walk::Go) return w;
                s.time_ = to;
                return Walk::Go;
            }
            if (Walk w = fireRange(s, s.time_, length, true, serial); w != Walk::Go) return w;
            // What is left goes into the next pass. A 1 s loop at 0.9 moving 0.3 fires up to 1,
            // keeps 0.2, and then covers 0 to 0.2.
            remaining = to - length;
            if (mode == WrapMode::Once) {
                // The end pose is saved before stopState() clears time and weight. Without it the
                // object would stay at the last sampled time, short of the clip's final frame.
                s.poseTime_ = length;
                s.poseWeight_ = s.weight_;
                s.posePending_ = true;
                stopState(s);
                return Walk::Go;
            }
            s.passEnded_ = true;
            if (mode == WrapMode::Loop) {
                s.time_ = 0;
                s.fireAtStart_ = true;  // a new pass: its events at 0 are ahead of the playhead
            } else {
                s.time_ = length;  // turning round: the event at the turn has fired already
                direction = -1;
                s.pingDirection_ = -s.pingDirection_;
            }
        } else {
            const double to = s.time_ - remaining;
            if (to > 0) {
                if (Walk w = fireRange(s, s.time_, to, false, serial); w != Walk::Go) return w;
                s.time_ = to;
                return Walk::Go;
            }
            if (Walk w = fireRange(s, s.time_, 0, false, serial); w != Walk::Go) return w;
            // to is zero or negative here, so its negation is the distance left: at 0.1 moving
            // back 0.3 it is -0.2, leaving 0.2 for the next pass.
            remaining = -to;
            if (mode == WrapMode::Once) {
                s.poseTime_ = 0;
                s.poseWeight_ = s.weight_;
                s.posePending_ = true;
                stopState(s);
                return Walk::Go;
            }
            s.passEnded_ = true;
            if (mode == WrapMode::Loop) {
                s.time_ = length;
                // The new pass begins at the far end going backward, so events exactly at length
                // are due again.
                s.fireAtStart_ = true;
            } else {
                s.time_ = 0;
                direction = 1;
                s.pingDirection_ = -s.pingDirection_;
            }
        }
        if (passes >= kMaxPassesPerStep) {
            // A ping-pong drops whole round trips, 2 * length each, because dropping a single leg
            // would leave it facing the wrong way. The remainder is shorter than the period, so
            // the walk ends soon after.
            remaining = std::fmod(remaining, mode == WrapMode::PingPong ? 2 * length : length);
        }
    }
}

// One step of the player. Handlers called from here may add states, change them or destroy the
// owner, so the result of each walk decides what may still be touched.
void ClipPlayer::advance(float deltaTime, std::uint64_t step) {
    const Ref<Component> self = ownerRef_;
    if (beforeAdvance) {
        // What starts here starts before this step's motion, so it moves in this step.
        beforeStep_ = true;
        beforeAdvance();
        // beforeStep_ is a member of this player, so it may be reset only if the owner survived
        // the hook.
        if (!self) return;
        beforeStep_ = false;
    }
    // States added by a handler join the next step.
    const std::size_t count = states_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index because addState() may grow the vector; the state itself sits behind a
        // unique_ptr and does not move.
        AnimationState& s = *states_[i];
        s.passEnded_ = false;
        if (!s.playing_ || s.startedStep_ == step) continue;
        const std::uint32_t serial = s.serial_;
        if (s.speed_ != 0 && deltaTime > 0) {
            const Walk w = advanceState(s, deltaTime);
            if (w == Walk::Halt) return;  // the owner may be gone: touch nothing
            // A Once clip that reached its end returns Go but has a new serial_ from stopState().
            // It is skipped too, so a fade cannot put weight back on it.
            if (w == Walk::Abandon || s.serial_ != serial) continue;
        }
        if (s.fading_ && deltaTime > 0) {
            const float change = s.fadeRate_ * deltaTime;
            // Clamped to the target, so the weight cannot overshoot and the equality test below is
            // exact. A fade runs even when speed_ is 0.
            s.weight_ = s.weight_ < s.fadeTarget_ ? std::min(s.weight_ + change, s.fadeTarget_)
                                                  : std::max(s.weight_ - change, s.fadeTarget_);
            if (s.weight_ == s.fadeTarget_) {
                s.fading_ = false;
                // A clip faded out completely is stopped, which frees its layer and puts it back
                // at its beginning.
                if (s.fadeTarget_ == 0) stopState(s);
            }
        }
    }
    // After all states have moved, when passEnded_ and stopped clips are up to date, and before
    // the pose, so that a clip started here already shows in this step.
    if (!queue_.empty()) startQueued(step, nullptr);
    applyPose();
}

// ClipPlayer: the pose ------------------------------------------------------------------------

Transform* ClipPlayer::resolve(Target& t) {
    // The found transform is kept in the target, and the path is searched again only when that
    // reference is empty.
    if (Transform* tr = t.transform.get()) return tr;
    GameObject* go = owner_.gameObject().find(t.path);
    if (!go) {
        if (!t.reported) {
            owner_.engine().log().error(owner_.gameObject().path() + ": clip " + t.firstClip + " animates \"" + t.path +
                                        "\", which is not a child of this object");
            // The search is repeated at each later pose, so a child added afterwards is picked up,
            // but the error is logged once per target.
            t.reported = true;
        }
        return nullptr;
    }
    t.transform = &go->transform();
    return &go->transform();
}

namespace {
void writeVec(Transform& tr, CurveProperty property, const glm::vec3& v) {
    if (property == CurveProperty::Position) {
        // Equal values are not written, so a held pose does not touch the transform at every step.
        if (tr.localPosition() != v) tr.setLocalPosition(v);
    } else if (tr.localScale() != v) {
        tr.setLocalScale(v);
    }
}
void writeRotation(Transform& tr, const glm::quat& q) {
    if (tr.localRotation() != q) tr.setLocalRotation(q);
}
}  // namespace

// Collects what each state contributes, then writes every target once. With nothing to contribute
// the transforms keep their last values; stopping a clip does not restore an earlier pose.
void ClipPlayer::applyPose() {
    if (targets_.empty()) return;
    posing_.clear();
    for (auto& p : states_) {
        AnimationState& s = *p;
        if (s.posePending_) {
            // Used once, and taken in place of the live time and weight, which stopState() has
            // already cleared.
            s.posePending_ = false;
            if (s.poseWeight_ > 0) posing_.push_back({&s, s.poseWeight_, static_cast<float>(s.poseTime_)});
        } else if (s.playing_ && s.weight_ > 0 && !s.targets_.empty()) {
            const float t = static_cast<float>(std::clamp(s.time_, 0.0, static_cast<double>(s.clip_->length)));
            posing_.push_back({&s, s.weight_, t});
        }
    }
    if (posing_.empty()) return;
    const auto& curvesOf = [](const Posed& p) -> const std::vector<TransformCurve>& { return p.state->clip_->curves; };

    // The common case: one clip owns the pose.
    if (posing_.size() == 1 && posing_[0].weight >= 1) {
        const Posed& p = posing_[0];
        const auto& curves = curvesOf(p);
        for (std::size_t c = 0; c < curves.size(); ++c) {
            Transform* tr = resolve(targets_[p.state->targets_[c]]);
            if (!tr) continue;
            if (curves[c].property == CurveProperty::Rotation) {
                writeRotation(*tr, curves[c].sampleRotation(p.time));
            } else {
                writeVec(*tr, curves[c].property, curves[c].sampleVec(p.time));
            }
        }
        return;
    }

    // Higher layers take their share of each transform first; within a layer the weights share
    // what is left (scaled down when they add up to more than 1). What no clip claims stays with
    // the transform's current value, so a clip fading in from nothing eases in from the pose the
    // transform has.
    std::stable_sort(posing_.begin(), posing_.end(), [](const Posed& a, const Posed& b) {
        return a.state->layer_ > b.state->layer_;
    });
    // A new stamp marks the sums of every target as stale without clearing them all; each is reset
    // when a posed state first uses it. The last loop skips targets whose stamp is old.
    ++poseStamp_;
    for (std::size_t g = 0; g < posing_.size();) {
        std::size_t end = g;
        while (end < posing_.size() && posing_[end].state->layer_ == posing_[g].state->layer_) ++end;
        for (std::size_t k = g; k < end; ++k) {
            for (std::uint32_t index : posing_[k].state->targets_) {
                Target& t = targets_[index];
                if (t.stamp != poseStamp_) {
                    t.stamp = poseStamp_;
                    t.hasReference = false;
                    t.sum = glm::vec3(0);
                    t.rotationSum = glm::quat(0, 0, 0, 0);
                    t.remaining = 1;
                    t.layerSum = 0;
                }
                // Summed over the whole layer first, because each share below depends on the
                // total.
                t.layerSum += posing_[k].weight;
            }
        }
        for (std::size_t k = g; k < end; ++k) {
            const Posed& p = posing_[k];
            const auto& curves = curvesOf(p);
            for (std::size_t c = 0; c < curves.size(); ++c) {
                Target& t = targets_[p.state->targets_[c]];
                // If a higher layer used 0.25, 0.75 remains. Weights 1 and 0.5 on this layer sum
                // to 1.5, so they get 0.5 and 0.25. A sum below 1 is not scaled up.
                const float share = t.remaining * p.weight / std::max(t.layerSum, 1.0f);
                if (curves[c].property == CurveProperty::Rotation) {
                    glm::quat q = curves[c].sampleRotation(p.time);
                    if (!t.hasReference) {
                        t.reference = q;
                        t.hasReference = true;
                    }
                    // q and -q are the same rotation, but adding them cancels out. Each sample is
                    // turned to the side of the first one so that the sum stays meaningful.
                    if (glm::dot(q, t.reference) < 0) q = -q;
                    t.rotationSum += q * share;
                } else {
                    t.sum += curves[c].sampleVec(p.time) * share;
                }
            }
        }
        for (std::size_t k = g; k < end; ++k) {
            for (std::uint32_t index : posing_[k].state->targets_) {
                Target& t = targets_[index];
                if (t.layerSum > 0) {
                    t.remaining *= 1 - std::min(t.layerSum, 1.0f);
                    // Several states of a layer may share a target; zeroing the sum makes the
                    // reduction happen once and leaves it ready for the next layer.
                    t.layerSum = 0;
                }
            }
        }
        g = end;
    }
    for (Target& t : targets_) {
        if (t.stamp != poseStamp_) continue;
        Transform* tr = resolve(t);
        if (!tr) continue;
        if (t.property == CurveProperty::Rotation) {
            glm::quat current = tr->localRotation();
            // The current rotation joins the same sum, so it needs the same sign treatment.
            if (glm::dot(current, t.reference) < 0) current = -current;
            const glm::quat q = t.rotationSum + current * t.remaining;
            // Rotations that nearly cancel give a length too close to 0 to normalize; the
            // transform then keeps its rotation.
            if (glm::dot(q, q) > 1e-12f) writeRotation(*tr, glm::normalize(q));
        } else {
            const glm::vec3 current = t.property == CurveProperty::Position ? tr->localPosition() : tr->localScale();
            writeVec(*tr, t.property, t.sum + current * t.remaining);
        }
    }
}

// Animation -----------------------------------------------------------------------------------

namespace {
// Accepts a plain string or a clip reference, so scripts and serialized events can both name a
// clip.
bool nameArgument(const Value& v, std::string& out, std::string& err) {
    if (auto s = v.as<std::string>()) return out = *s, true;
    if (auto c = v.as<ClipRef>()) return out = c->name, true;
    err = "argument 1: expected a clip name, got " + v.describe();
    return false;
}

bool secondsArgument(const Value& v, float& out, std::string& err) {
    if (v.toFloat(out)) return true;
    err = "argument 2: expected seconds, got " + v.describe();
    return false;
}

// An operation whose trailing arguments may be left out: buttons, events and messages pass one
// argument at most, scripts may pass them all.
OpInfo optionalArgumentOp(std::string name, std::size_t least, std::size_t most,
                          std::function<bool(Animation&, const std::vector<Value>&, std::string&)> call) {
    OpInfo o;
    o.name = std::move(name);
    // The largest count is stored as the arity, because fire() passes an event's arguments only to
    // operations with an arity above 0. The real count is checked in the call.
    o.arity = static_cast<int>(most);
    o.call = [least, most, call = std::move(call)](Component& c, const std::vector<Value>& args, std::string& err) {
        if (args.size() < least || args.size() > most) {
            err = "takes " + std::to_string(least) + " to " + std::to_string(most) + " arguments, got " +
                  std::to_string(args.size());
            return false;
        }
        // The cast is unchecked: these operations may be added only to the type info of Animation.
        return call(static_cast<Animation&>(c), args, err);
    };
    return o;
}

// play(), stop() and rewind() act on the default clip or every clip without a name.
OpInfo nameOrNoneOp(std::string name, void (*withName)(Animation&, const std::string&), void (*without)(Animation&)) {
    return optionalArgumentOp(
        std::move(name), 0, 1, [withName, without](Animation& a, const std::vector<Value>& args, std::string& err) {
            if (args.empty()) {
                without(a);
                return true;
            }
            std::string clip;
            if (!nameArgument(args[0], clip, err)) return false;
            withName(a, clip);
            return true;
        });
}

OpInfo fadeOp(std::string name, bool (Animation::*fn)(std::string_view, float)) {
    return optionalArgumentOp(
        std::move(name), 1, 2, [fn](Animation& a, const std::vector<Value>& args, std::string& err) {
            std::string clip;
            // The fade length in seconds when the caller gives only a clip name.
            float fade = 0.3f;
            if (!nameArgument(args[0], clip, err)) return false;
            if (args.size() > 1 && !secondsArgument(args[1], fade, err)) return false;
            (a.*fn)(clip, fade);
            // Succeeds even if the clip was not found, since lookup() has already logged that.
            return true;
        });
}
}  // namespace

// The player keeps the address of wrapMode, so a later change to the field reaches clips without
// an override or mode of their own.
Animation::Animation() : player_(*this, &wrapMode) {}

void Animation::reflect(Reflection<Animation>& r) {
    r.field("clip", &Animation::clip);
    r.field("clips", &Animation::clips);
    r.field("playAutomatically", &Animation::playAutomatically);
    r.field("wrapMode", &Animation::wrapMode);
    // Added directly to the type info because these operations take optional arguments and need
    // their own argument checks.
    auto& ops = r.typeInfo().ops;
    ops.push_back(
        optionalArgumentOp("playQueued", 1, 1, [](Animation& a, const std::vector<Value>& args, std::string& err) {
            std::string clip;
            if (!nameArgument(args[0], clip, err)) return false;
            a.playQueued(clip);
            return true;
        }));
    ops.push_back(nameOrNoneOp(
        "play", [](Animation& a, const std::string& n) { a.play(n); }, [](Animation& a) { a.play(); }));
    ops.push_back(nameOrNoneOp(
        "stop", [](Animation& a, const std::string& n) { a.stop(n); }, [](Animation& a) { a.stop(); }));
    ops.push_back(nameOrNoneOp(
        "rewind", [](Animation& a, const std::string& n) { a.rewind(n); }, [](Animation& a) { a.rewind(); }));
    ops.push_back(fadeOp("crossFade", &Animation::crossFade));
    ops.push_back(fadeOp("crossFadeQueued", &Animation::crossFadeQueued));
}

void Animation::awake() { makeStates(); }

void Animation::onEnable() {
    player_.attach();
    // Attached first, so a clip started by an event during a step gets that step's number. This
    // runs on each enable, so the default clip restarts every time.
    if (playAutomatically && clip) play(clip.name);
}

// Only takes the player out of the steps; states and queue keep their values for the next enable.
void Animation::onDisable() { player_.detach(); }

// Runs once, from awake() or from the first lookup if that comes earlier. Names the library does
// not know are passed over quietly; lookup() reports them when they are asked for.
void Animation::makeStates() {
    if (statesMade_) return;
    statesMade_ = true;
    ClipLibrary& library = engine().service<ClipLibrary>();
    auto make = [&](const std::string& name) {
        if (name.empty() || player_.find(name)) return;
        if (const AnimationClip* c = library.find(name)) player_.addState(name, *c);
    };
    make(clip.name);
    for (const ClipRef& c : clips) make(c.name);
}

bool Animation::listed(std::string_view name) const {
    if (clip.name == name) return true;
    return std::any_of(clips.begin(), clips.end(), [name](const ClipRef& c) { return c.name == name; });
}

// Returns true for a name that already has a state, without replacing its clip.
bool Animation::addClip(const std::string& name) {
    if (player_.find(name)) return true;
    const AnimationClip* c = engine().service<ClipLibrary>().find(name);
    if (!c) {
        engineLog().error(gameObject().path() + ": Animation: no usable clip \"" + name + "\"");
        return false;
    }
    player_.addState(name, *c);
    return true;
}

// Finds or makes a state without logging. A clip known to the library but not listed on this
// component is not picked up; addClip() is the way to add one.
AnimationState* Animation::findState(std::string_view name) {
    makeStates();
    if (AnimationState* s = player_.find(name)) return s;
    // Listed after the states were made (fields set from code after the component woke).
    if (!name.empty() && listed(name)) {
        if (const AnimationClip* c = engine().service<ClipLibrary>().find(std::string(name))) {
            return &player_.addState(std::string(name), *c);
        }
    }
    return nullptr;
}

AnimationState* Animation::lookup(std::string_view name, const char* doing) {
    if (AnimationState* s = findState(name)) return s;
    engineLog().error(gameObject().path() + ": Animation: " + doing + ": no clip \"" + std::string(name) + "\"");
    return nullptr;
}

bool Animation::play() {
    if (!clip) {
        engineLog().error(gameObject().path() + ": Animation: play: no default clip");
        return false;
    }
    return play(clip.name);
}

// The result says whether the clip was found.
bool Animation::play(std::string_view name) {
    AnimationState* s = lookup(name, "play");
    if (s) player_.play(*s);
    return s != nullptr;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    AnimationState* s = lookup(name, "crossFade");
    if (s) player_.crossFade(*s, fadeLength);
    return s != nullptr;
}

bool Animation::playQueued(std::string_view name) {
    AnimationState* s = lookup(name, "playQueued");
    if (s) player_.playQueued(*s);
    return s != nullptr;
}

bool Animation::crossFadeQueued(std::string_view name, float fadeLength) {
    AnimationState* s = lookup(name, "crossFadeQueued");
    if (s) player_.crossFadeQueued(*s, fadeLength);
    return s != nullptr;
}

void Animation::stop() { player_.stopAll(); }

void Animation::stop(std::string_view name) {
    if (AnimationState* s = lookup(name, "stop")) player_.stop(*s);
}

void Animation::rewind() { player_.rewindAll(); }

void Animation::rewind(std::string_view name) {
    if (AnimationState* s = lookup(name, "rewind")) player_.rewind(*s);
}

bool Animation::isPlaying() const { return player_.anyPlaying(); }

// Asks the player directly, so an unknown name is simply not playing: no error is logged and no
// state is made.
bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = player_.find(name);
    return s && s->enabled();
}

// Returns a reference in every case: for an unknown name it logs the error and hands out the
// scratch state, on which settings have no effect on the pose.
AnimationState& Animation::state(std::string_view name) {
    if (AnimationState* s = lookup(name, "state")) return *s;
    return player_.scratch(name);
}

void registerAnimationComponents(Registry& registry) {
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
}

}  // namespace sr
