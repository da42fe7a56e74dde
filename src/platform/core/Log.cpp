/*
 * Passes each line to the sinks in the order they were added, on the caller's thread. One mutex
 * guards the list, and adding or removing updates the flag under it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <utility>

namespace qd {

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    if (!sink) {
        return;
    }
    std::lock_guard lock(mutex);
    sinks.push_back(std::move(sink));
    anySinks.store(true, std::memory_order_release);
}

void Log::RemoveSink(const LogSink* sink) {
    std::lock_guard lock(mutex);
    // A sink added twice loses both entries.
    std::erase_if(sinks, [sink](const std::shared_ptr<LogSink>& s) { return s.get() == sink; });
    anySinks.store(!sinks.empty(), std::memory_order_release);
}

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

bool Log::HasSinks() const { return anySinks.load(std::memory_order_acquire); }

void Log::Write(LogLevel level, std::string_view line) {
    if (!HasSinks()) {
        return;
    }
    // The list may have emptied since the unlocked check; the loop then does nothing.
    std::lock_guard lock(mutex);
    for (const auto& sink : sinks) {
        sink->Write(level, line);
    }
}

}  // namespace qd
