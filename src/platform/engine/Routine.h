#pragma once

#include <coroutine>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sr {

class Component;
class RoutineScheduler;
class Time;

// A waiting routine: a C++20 coroutine owned by the component that started it. Calling a
// routine function only creates it; startRoutine() runs it at once up to its first wait.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end lets the scheduler see the routine finish and wake its waiters
        // before the frame is freed.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a started routine; stays valid (and harmless) after the routine has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Awaitables ----------------------------------------------------------------------------------
struct WaitSeconds {
    double seconds;
    bool realTime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRoutine {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target; }
    bool await_suspend(Routine::Handle h) const;  // false: the target already ended
    void await_resume() const noexcept {}
};

// Seconds of scaled game time: a freeze or slow motion stretches the wait; at time scale 0 it
// never ends.
inline WaitSeconds waitSeconds(double seconds) { return {seconds, false}; }
// Seconds of unscaled real frame time, for screens that must keep moving while the game is frozen.
inline WaitSeconds waitRealSeconds(double seconds) { return {seconds, true}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitNextFixedStep nextFixedStep() { return {}; }
inline WaitRoutine waitFor(RoutineHandle routine) { return {routine}; }

// Runs the routines of one scene. Lives in the scene; all of it is single-threaded.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component* owner, Routine routine, std::string name = {});
    void stop(RoutineHandle handle);
    void stopByName(const Component* owner, std::string_view name);
    void stopAll(const Component* owner);
    void stopEverything();
    bool isRunning(RoutineHandle handle) const { return records_.count(handle.id) != 0; }
    std::size_t count() const { return records_.size(); }
    std::size_t countOwnedBy(const Component* owner) const;

    // Frame hooks, in the loop's order.
    void resumeFixedStepWaiters();
    void resumeFrameWaiters();
    void resumeTimedWaiters();

    // Awaitable side.
    void waitSeconds(std::uint64_t id, double seconds, bool realTime);
    void waitNextFrame(std::uint64_t id);
    void waitNextFixedStep(std::uint64_t id);
    bool waitRoutine(std::uint64_t id, RoutineHandle target);
    void reportFailure(std::uint64_t id, const char* what);

private:
    enum class WaitKind { None, Seconds, RealSeconds, Frame, FixedStep, Routine };
    struct Record {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;
        WaitKind wait = WaitKind::None;
        std::uint64_t waitSerial = 0;  // tells a live queue entry from a stale one
        std::uint64_t waitFrame = 0;   // frame the wait began: nothing resumes in that frame
        std::uint64_t waitingOn = 0;
        std::vector<std::uint64_t> waiters;
        bool running = false;
        bool stopRequested = false;
    };
    struct TimedEntry {
        double due;
        std::uint64_t seq;
        std::uint64_t id;
        std::uint64_t serial;
    };
    struct QueueEntry {
        std::uint64_t id;
        std::uint64_t serial;
    };

    void resume(std::uint64_t id, Record& record);
    void finish(std::uint64_t id);
    void resumeTimed(std::vector<TimedEntry>& heap, bool realTime);
    Record* live(std::uint64_t id, std::uint64_t serial);

    const Time& time_;
    std::unordered_map<std::uint64_t, Record> records_;
    std::vector<TimedEntry> timed_;
    std::vector<TimedEntry> timedReal_;
    std::vector<QueueEntry> frameWaiters_;
    std::vector<QueueEntry> fixedWaiters_;
    std::vector<QueueEntry> scratch_;
    std::vector<TimedEntry> dueScratch_;  // kept so a busy frame does not allocate
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace sr
