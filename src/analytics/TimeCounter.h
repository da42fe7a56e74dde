#pragma once

#include <span>
#include <string_view>

#include "platform/services/AnalyticsEvent.h"

namespace qd {

class App;
class Preferences;

// Which play-time figures are worth reporting.
enum class SendTimeOptions { clamp = 0, filter = 1 };

// What the play-time counters share: the "Time" event, the stored totals and the sending rule.
class TimeCounter {
public:
    static void Send(App& app, const AnalyticsParameters& parameters);
    // The stored int under `key` (0 when absent) grows by `delta`.
    static void SaveNewTime(Preferences& prefs, std::string_view key, int delta);
    // `filter`: exactly the times listed; `clamp`: every time up to clampMaxTime; anything
    // else: none.
    static bool DecideToSend(int currentTime, SendTimeOptions options, int clampMaxTime,
                             std::span<const int> filterTime);
};

}  // namespace qd
