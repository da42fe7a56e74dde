/*
 * Starts coroutines for their owning components and resumes them once the wait they last awaited
 * is over. Start runs the first step at once; later steps come from AfterFixedStep for
 * physics-step waits and from AfterUpdate for the other kinds. When a step suspends on a wait,
 * Step notes when that wait began. Stopping only marks an entry: Compact destroys the frame and
 * erases the entry when no pass is open, so the indexes held by the pass loops stay valid.
 */
#include "platform/core/SequenceRunner.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace qd {

// Counts nested passes so that entries are only erased by the outermost one, even when a step throws.
struct SequenceRunner::Pass {
    explicit Pass(SequenceRunner& r) : runner(r) { ++runner.depth_; }
    ~Pass() {
        if (--runner.depth_ == 0) runner.Compact();
    }
    SequenceRunner& runner;
};

SequenceRunner::~SequenceRunner() {
    for (auto& e : entries_) {
        if (e->coroutine) e->coroutine.destroy();
    }
}

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence, std::string_view name) {
    auto entry = std::make_unique<Entry>();
    // Ids count up from 1 and are not reused, so a handle of 0, or one whose sequence has ended,
    // matches no entry.
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->name = std::string(name);
    entry->coroutine = sequence.Release();
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    const SequenceHandle handle{e.id};
    // If the first step finishes the sequence and no outer pass is open, the entry is already gone
    // when Start returns.
    Pass pass(*this);
    Step(e);
    return handle;
}

void SequenceRunner::Step(Entry& e) {
    if (e.stopped || !e.coroutine || e.coroutine.done()) return;
    // Compact skips a running entry, because destroying a coroutine that is not suspended is
    // undefined behaviour.
    e.running = true;
    e.coroutine.resume();
    e.running = false;
    auto& promise = e.coroutine.promise();
    if (promise.error) {
        // The local copy keeps the exception alive while the caller's Pass unwinds and destroys
        // the frame. The throw also ends that pass early; entries after this one keep their waits
        // for the next pass.
        auto error = std::exchange(promise.error, nullptr);
        e.stopped = true;
        std::rethrow_exception(error);
    }
    if (e.coroutine.done()) {
        e.stopped = true;
        return;
    }
    const SequenceWait& wait = promise.wait;
    e.waitedAt = wait.kind == SequenceWait::Kind::FixedStep ? time_.FixedStepCount() : time_.FrameCount();
    // Counted from the current game time: a 0.5 s wait begun at 10.0 is due at 10.5, so with
    // frames at 10.48 and 10.51 it resumes at 10.51.
    if (wait.kind == SequenceWait::Kind::Seconds) e.resumeAt = time_.TimeSinceStart() + wait.seconds;
}

void SequenceRunner::Stop(const Component& owner, SequenceHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id && e->owner == &owner) e->stopped = true;
    }
}

void SequenceRunner::Stop(const Component& owner, std::string_view name) {
    for (auto& e : entries_) {
        if (e->owner == &owner && e->name == name) e->stopped = true;
    }
}

void SequenceRunner::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (e->owner == &owner) e->stopped = true;
    }
    // Outside a pass the frames are destroyed before this returns; inside one the outermost Pass
    // does it.
    if (depth_ == 0) Compact();
}

void SequenceRunner::StopEverything() {
    for (auto& e : entries_) e->stopped = true;
    if (depth_ == 0) Compact();
}

void SequenceRunner::AfterFixedStep() {
    Pass pass(*this);
    const std::uint64_t step = time_.FixedStepCount();
    // Sequences started during this pass lie beyond the count; they have already had their first
    // step.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.coroutine.done()) continue;
        const SequenceWait& wait = e.coroutine.promise().wait;
        if (wait.kind == SequenceWait::Kind::FixedStep && e.waitedAt < step) Step(e);
    }
}

void SequenceRunner::AfterUpdate() {
    Pass pass(*this);
    const std::uint64_t frame = time_.FrameCount();
    const double now = time_.TimeSinceStart();
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // Even a wait of zero seconds or a condition that already holds lasts until a later frame.
        if (e.stopped || e.coroutine.done() || e.waitedAt >= frame) continue;
        const SequenceWait& wait = e.coroutine.promise().wait;
        switch (wait.kind) {
            case SequenceWait::Kind::NextFrame:
                Step(e);
                break;
            case SequenceWait::Kind::Seconds:
                if (now >= e.resumeAt) Step(e);
                break;
            case SequenceWait::Kind::Condition:
                // An empty condition counts as met.
                if (!wait.condition || wait.condition()) Step(e);
                break;
            case SequenceWait::Kind::FixedStep:
                break;
        }
    }
}

void SequenceRunner::Compact() {
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; };
    for (auto& e : entries_) {
        if (dead(e) && e->coroutine) {
            e->coroutine.destroy();
            e->coroutine = {};
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

// Stopped entries still awaiting compaction are not counted.
std::size_t SequenceRunner::Running() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

std::size_t SequenceRunner::Running(const Component& owner, std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->stopped && e->owner == &owner && e->name == name;
    }));
}

}  // namespace qd
