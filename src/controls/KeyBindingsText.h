#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;
class RuntimeStrings;

// The keys of the current stick layout as a pilot reads them, one command a line: the keys in
// one label ("W / S") and what they fly beside them in another ("Throttle"), in the device's
// language. Written whenever it is shown, and again when the layout or a binding changes.
class KeyBindingsText : public Component {
public:
    Ref<Text> keys;
    Ref<Text> commands;
    Ref<RuntimeStrings> table;
    // String-table entries naming the four commands.
    int throttleEntry = 0, yawEntry = 0, pitchEntry = 0, rollEntry = 0;

    void OnEnable() override;
    void Update() override;

    // "W / S" … and "Throttle" … for these bindings and this layout, a line each.
    void Refresh();

private:
    bool Changed() const;
    std::string CommandName(std::string_view axis) const;

    int mode_ = -1;
    std::array<std::string, 8> shown_;
};

}  // namespace qd
