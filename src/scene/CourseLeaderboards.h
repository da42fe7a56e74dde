#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// The course dialog's leaderboards: the ten best laps of each course of the map as this profile
// has flown them, with the day and the drone, read from the store each time the dialog opens.
class CourseLeaderboards : public Component {
public:
    struct Board {
        std::string course;  // the course's object name, which names it in the store
        Ref<Text> places;    // "1." ... a line each
        Ref<Text> times;
        Ref<Text> flown;  // the day and the drone
        Ref<Text> empty;  // shown while no lap has been flown
    };

    std::vector<Board> boards;

    void OnEnable() override;
    void Refresh();
};

}  // namespace qd
