#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace qd {

// What a timed sequence waits for between two of its steps.
struct WaitForNextFrame {};
struct WaitForFixedStep {};
struct WaitForSeconds {
    float seconds = 0.0f;  // game (scaled) time
};
struct WaitUntil {
    std::function<bool()> condition;
};

struct SequenceWait {
    enum class Kind { NextFrame, FixedStep, Seconds, Condition };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
    std::function<bool()> condition;
};

// A timed sequence: a coroutine started on a component. Its first step runs at once when it is
// started; every `co_await` of one of the waits above ends a step.
class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForNextFrame) {
            wait = {SequenceWait::Kind::NextFrame, 0.0f, {}};
            return {};
        }
        std::suspend_always await_transform(WaitForFixedStep) {
            wait = {SequenceWait::Kind::FixedStep, 0.0f, {}};
            return {};
        }
        std::suspend_always await_transform(WaitForSeconds w) {
            wait = {SequenceWait::Kind::Seconds, w.seconds, {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {SequenceWait::Kind::Condition, 0.0f, std::move(w.condition)};
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Names one started sequence so that it can be stopped later.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

}  // namespace qd
