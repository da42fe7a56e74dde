#pragma once

#include <functional>

namespace qd {

class GameObject;
class StartSetup;
class UiBuilder;

struct SetupWizardRefs {
    GameObject* wizard = nullptr;
    StartSetup* setup = nullptr;
    // Shows the wizard from its first page again.
    std::function<void()> open;
};

// The first-run wizard, one question a page ("Wizard Page 0" …), answered into its own
// StartSetup. Choosing the throttle stick on the last page ends it and puts the drone back on
// its pad with the answers. Hidden at first.
SetupWizardRefs BuildSetupWizard(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
