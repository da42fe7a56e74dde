#pragma once

namespace qd {

class Preferences;

// What a new profile holds before the player has chosen anything, with the first-run marker the
// first flight's Beginner preset waits for. `dayOfMonth` starts the rating prompt's count.
void StoreFirstRunDefaults(Preferences& prefs, int dayOfMonth);

}  // namespace qd
