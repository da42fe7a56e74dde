#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"

namespace qd {

class Component;
class Time;

// Runs the timed sequences of one scene. Sequences may start and stop others, and themselves,
// from inside a step: a stopped coroutine frame is only destroyed once it is suspended.
class SequenceRunner {
public:
    explicit SequenceRunner(const Time& time) : time_(time) {}
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner();

    SequenceHandle Start(Component& owner, Sequence sequence, std::string_view name);
    void Stop(const Component& owner, SequenceHandle handle);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    void StopEverything();

    // Resume the sequences waiting for a physics step.
    void AfterFixedStep();
    // Resume the sequences waiting for a frame, for seconds or for a condition.
    void AfterUpdate();

    std::size_t Running() const;
    std::size_t Running(const Component& owner, std::string_view name) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        const Component* owner = nullptr;
        std::string name;
        Sequence::Handle coroutine;
        double resumeAt = 0.0;       // for a wait in seconds, in game time
        std::uint64_t waitedAt = 0;  // frame or physics-step number when the wait began
        bool stopped = false;
        bool running = false;  // inside a step right now
    };

    struct Pass;
    void Step(Entry& entry);
    void Compact();

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // nested passes; compaction waits for the outermost
};

}  // namespace qd
