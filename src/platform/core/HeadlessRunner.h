#pragma once

namespace qd {

class App;

// Drives an app without a window: `seconds` of game time in frames of 1/`fps` s each, as fast
// as the machine allows, so that the same options always compute the same flight; it ends
// early when the game asks to quit.
void RunHeadless(App& app, double seconds, double fps);

}  // namespace qd
