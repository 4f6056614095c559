/*
 * Runs coroutines by suspending them into queues and resuming them from frame hooks. start() takes
 * over the coroutine, files a record under a fresh id and runs it to its first wait; the
 * awaitables then call back into the scheduler, which notes the wait in the record. Timed, frame
 * and fixed-step waits also queue the id with a serial, and the resume hooks use live() to drop
 * entries whose record has gone or moved on. finish() erases the record, destroys the coroutine
 * and resumes the routines that waited for it.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace sr {

namespace {
// Orders both timed heaps. With two entries due at 5.0, seq 8 ranks below seq 3, so seq 3 comes
// out first.
bool laterFirst(const auto& a, const auto& b) {
    // std::push_heap keeps the largest on top; invert so the earliest due (then the earliest
    // scheduled) comes out first.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the frame goes on. The scheduler logs it through the owner.
    try {
        // Rethrowing is the way to get at the exception's type. Both handlers swallow it, so
        // nothing escapes into the resume() call.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        if (scheduler) scheduler->reportFailure(id, e.what());
    } catch (...) {
        if (scheduler) scheduler->reportFailure(id, "unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The coroutine still held would leak if it were only overwritten; after release() the
        // handle is null and there is nothing to destroy.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->waitSeconds(h.promise().id, seconds, realTime);
}
void WaitNextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitNextFrame(h.promise().id); }
void WaitNextFixedStep::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->waitNextFixedStep(h.promise().id);
}
// A false result makes the language carry on with the caller at once instead of suspending it, so
// such a wait costs no frame.
bool WaitRoutine::await_suspend(Routine::Handle h) const {
    return h.promise().scheduler->waitRoutine(h.promise().id, target);
}

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine, std::string name) {
    if (!routine) return {};
    const std::uint64_t id = nextId_++;
    Routine::Handle h = routine.release();
    // Must be set before the first resume, because the awaitables reach the scheduler and the
    // record through the promise. No routine code has run yet, as initial_suspend() stops it at
    // creation.
    h.promise().scheduler = this;
    h.promise().id = id;
    auto [it, inserted] = records_.try_emplace(id);
    Record& r = it->second;
    r.handle = h;
    r.owner = owner;
    r.name = std::move(name);
    // Has to match the number of records naming this owner, since stopAll() trusts a zero and
    // returns early; finish() takes it back.
    if (owner) ++owner->routineCount_;
    // A routine that never waits is finished inside this call, so the returned handle is no longer
    // running.
    resume(id, r);
    return RoutineHandle{id};
}

void RoutineScheduler::resume(std::uint64_t id, Record& r) {
    r.wait = WaitKind::None;
    r.running = true;
    r.handle.resume();
    // The record survives the resume: unordered_map nodes do not move when others are added,
    // and a routine asked to stop while running is only flagged.
    r.running = false;
    // Comes after running is cleared; otherwise finish() would only flag the record again and
    // leave it behind.
    if (r.handle.done() || r.stopRequested) finish(id);
}

void RoutineScheduler::reportFailure(std::uint64_t id, const char* what) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    Component* owner = it->second.owner;
    // A routine without an owner has no log to write to, so it ends without a message.
    if (owner) {
        owner->engineLog().error(owner->gameObject().path() + " (" + owner->typeName() + "): routine " +
                                 (it->second.name.empty() ? std::string("(unnamed)") : it->second.name) +
                                 " failed: " + what);
    }
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    Record& r = it->second;
    if (r.running) {
        r.stopRequested = true;  // finished by resume() once the routine is back at a wait
        return;
    }
    // Everything still needed is taken out of the record here, because the erase below frees it.
    std::vector<std::uint64_t> waiters = std::move(r.waiters);
    Routine::Handle h = r.handle;
    if (r.owner) --r.owner->routineCount_;
    // Erased before the coroutine is destroyed, so destructors of its locals that call the
    // scheduler no longer find this id and cannot finish it twice.
    records_.erase(it);
    h.destroy();
    // A routine waiting for this one goes on at once, as if the nested call had returned.
    for (std::uint64_t w : waiters) {
        auto wit = records_.find(w);
        if (wit == records_.end()) continue;
        Record& wr = wit->second;
        // A waiter is resumed only if it still waits for this very routine and is not itself about
        // to be stopped.
        if (wr.wait != WaitKind::Routine || wr.waitingOn != id || wr.stopRequested) continue;
        resume(w, wr);
    }
}

void RoutineScheduler::stop(RoutineHandle handle) {
    auto it = records_.find(handle.id);
    if (it == records_.end()) return;
    it->second.stopRequested = true;
    finish(handle.id);
}

void RoutineScheduler::stopByName(const Component* owner, std::string_view name) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : records_) {
        if (r.owner == owner && r.name == name) {
            // All matches are flagged before the first is finished, because finish() resumes
            // waiters: without the flag, a match waiting for another match would run on before its
            // own turn to stop.
            r.stopRequested = true;
            ids.push_back(id);
        }
    }
    // Ids rise with each start, so sorting stops the routines in the order they were started, not
    // in hash order.
    std::sort(ids.begin(), ids.end());
    for (auto id : ids) finish(id);
}

void RoutineScheduler::stopAll(const Component* owner) {
    // Spares a scan of all records for a component without routines. A null owner keeps no count,
    // so it goes on to the scan.
    if (owner && owner->routineCount_ == 0) return;
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : records_) {
        if (r.owner == owner) {
            r.stopRequested = true;
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    for (auto id : ids) finish(id);
}

void RoutineScheduler::stopEverything() {
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : records_) {
        r.stopRequested = true;
        ids.push_back(id);
    }
    for (auto id : ids) finish(id);
}

std::size_t RoutineScheduler::countOwnedBy(const Component* owner) const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [&](const auto& kv) { return kv.second.owner == owner; }));
}

// Finds the record a queue entry still speaks for. If an entry carries serial 7 and its routine
// has since begun a wait with serial 12, the entry is stale and yields null.
RoutineScheduler::Record* RoutineScheduler::live(std::uint64_t id, std::uint64_t serial) {
    auto it = records_.find(id);
    if (it == records_.end() || it->second.waitSerial != serial || it->second.stopRequested) return nullptr;
    return &it->second;
}

void RoutineScheduler::waitSeconds(std::uint64_t id, double seconds, bool realTime) {
    Record& r = records_.at(id);
    r.wait = realTime ? WaitKind::RealSeconds : WaitKind::Seconds;
    r.waitSerial = nextSerial_++;
    r.waitFrame = time_.frameCount();
    auto& heap = realTime ? timedReal_ : timed_;
    // The due time is on the clock the heap belongs to: at time 10.0 a wait of 1.5 is due at 11.5.
    // Times on the two clocks cannot be compared, hence two heaps.
    heap.push_back(
        {(realTime ? time_.unscaledTimeExact() : time_.timeExact()) + seconds, nextSeq_++, id, r.waitSerial});
    std::push_heap(heap.begin(), heap.end(), [](const auto& a, const auto& b) { return laterFirst(a, b); });
}

void RoutineScheduler::waitNextFrame(std::uint64_t id) {
    Record& r = records_.at(id);
    r.wait = WaitKind::Frame;
    r.waitSerial = nextSerial_++;
    r.waitFrame = time_.frameCount();
    frameWaiters_.push_back({id, r.waitSerial});
}

// No frame is noted, so unlike the other queued waits this one may end in the frame it began.
void RoutineScheduler::waitNextFixedStep(std::uint64_t id) {
    Record& r = records_.at(id);
    r.wait = WaitKind::FixedStep;
    r.waitSerial = nextSerial_++;
    fixedWaiters_.push_back({id, r.waitSerial});
}

bool RoutineScheduler::waitRoutine(std::uint64_t id, RoutineHandle target) {
    auto t = records_.find(target.id);
    // A routine waiting for itself would never be woken, so that case goes straight on too.
    if (t == records_.end() || target.id == id) return false;
    Record& r = records_.at(id);
    r.wait = WaitKind::Routine;
    r.waitSerial = nextSerial_++;
    r.waitingOn = target.id;
    t->second.waiters.push_back(id);
    return true;
}

void RoutineScheduler::resumeFixedStepWaiters() {
    if (fixedWaiters_.empty()) return;
    // Everything waiting now began before this step's physics; waits begun while these run
    // belong to the next step.
    scratch_.swap(fixedWaiters_);
    for (const auto& e : scratch_) {
        if (Record* r = live(e.id, e.serial)) resume(e.id, *r);
    }
    scratch_.clear();
}

void RoutineScheduler::resumeFrameWaiters() {
    if (frameWaiters_.empty()) return;
    // The swap lets routines resumed below append to frameWaiters_ while the loop walks a list
    // that does not change.
    scratch_.swap(frameWaiters_);
    for (const auto& e : scratch_) {
        Record* r = live(e.id, e.serial);
        if (!r) continue;
        if (r->waitFrame >= time_.frameCount()) {
            frameWaiters_.push_back(e);  // began waiting this frame: next frame
            continue;
        }
        resume(e.id, *r);
    }
    scratch_.clear();
}

void RoutineScheduler::resumeTimed(std::vector<TimedEntry>& heap, bool realTime) {
    const double now = (realTime ? time_.unscaledTimeExact() : time_.timeExact()) + kDueSlackSeconds;
    auto cmp = [](const auto& a, const auto& b) { return laterFirst(a, b); };
    // Take out everything due before resuming anything: a wait begun while these run is never
    // due in this frame, and is then left in the heap untouched until the next one.
    dueScratch_.clear();
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), cmp);
        dueScratch_.push_back(heap.back());
        heap.pop_back();
    }
    std::vector<TimedEntry> due;
    due.swap(dueScratch_);
    for (const auto& e : due) {
        Record* r = live(e.id, e.serial);
        if (!r) continue;
        if (r->waitFrame >= time_.frameCount()) {
            // Begun earlier in this frame (a routine started in an update): next frame.
            heap.push_back(e);
            std::push_heap(heap.begin(), heap.end(), cmp);
            continue;
        }
        resume(e.id, *r);
    }
    due.clear();
    // The swap above left dueScratch_ without its buffer; this hands the larger one back for the
    // next frame.
    if (dueScratch_.capacity() < due.capacity()) dueScratch_.swap(due);
}

void RoutineScheduler::resumeTimedWaiters() {
    if (!timed_.empty()) resumeTimed(timed_, false);
    if (!timedReal_.empty()) resumeTimed(timedReal_, true);
}

}  // namespace sr
