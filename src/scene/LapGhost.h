#pragma once

#include <string>

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "scene/CourseChoice.h"

namespace qd {

// The lap raced on the open course, flown again beside the racer: a see-through copy of the
// player's drone at the pose that lap had at this moment of the lap under way, whether it is the
// player's best lap or one another pilot shared. It shows only while a lap runs on a course that
// has one.
class Text;

class LapGhost : public Component {
public:
    Color colour{0.55f, 0.85f, 1.0f, 0.35f};
    // Names the pilot of a shared lap while it is raced ("Ghost: {0}"); empty for the player's
    // own best lap.
    Ref<Text> pilotLabel;
    std::string pilotFormat = "Ghost: {0}";

    void LateUpdate() override;

    // The copy, made from the player's drone the first time it is needed; null until then.
    GameObject* Model() const { return model_.Get(); }

private:
    // Found once and kept: the ghost follows every frame.
    Ref<CourseChoice> courses_;
    Ref<PilotLink> pilot_;
    GameObject* MakeModel(GameObject& drone);
    void Show(bool shown);
    void ShowPilot(const std::string& pilot);

    Ref<GameObject> model_;
    Ref<GameObject> copiedFrom_;
};

}  // namespace qd
