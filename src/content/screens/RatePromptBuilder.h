#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The prompt that asks the player to rate the game; either answer closes it. Hidden at first.
GameObject& BuildRatePrompt(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
