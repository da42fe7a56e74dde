#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// The settings window's key bindings, one row a stick direction in the order of
// KeyBindings::All: each shows its key, and a press on the row's button waits for the next key
// the player presses to bind it (one that another direction holds changes places with it).
// Escape, which belongs to the menu, is never bound; the menu calls Cancel instead.
class KeyBindingRows : public Component {
public:
    std::array<Ref<Text>, 8> keyLabels;
    // Shown while a row waits for its key: the request to press one.
    Ref<GameObject> waiting;
    // What a waiting row shows in place of its key.
    std::string waitingKey = "\u2026";

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Listen(int row);
    void Cancel();
    void RestoreDefaults();
    void Refresh();
    int Listening() const { return listening_; }

private:
    int listening_ = -1;
};

}  // namespace qd
