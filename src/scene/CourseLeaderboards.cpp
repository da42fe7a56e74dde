/*
 * Fills each board's columns with multi-line strings, adding one line per stored lap to each, so
 * that a row reads straight across the separate Text objects.
 */
#include "scene/CourseLeaderboards.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Text.h"

namespace qd {

void CourseLeaderboards::OnEnable() { Refresh(); }

void CourseLeaderboards::Refresh() {
    const Preferences& prefs = GetApp().GetPreferences();
    for (const Board& board : boards) {
        // Laps are looked up by scene name as well as course.
        const RaceCourseLeaderboard laps = RaceCourse::StoredLeaderboard(prefs, GetScene().GetName(), board.course);
        std::string places, times, flown;
        int place = 0;
        for (const RaceCourseLeaderboard::Entry& e : laps.Entries()) {
            // The separator goes before each entry but the first, so no column ends in an empty
            // line.
            const char* sep = place == 0 ? "" : "\n";
            ++place;
            places += sep + std::to_string(place) + ".";
            times += sep + RaceCourse::FormatTime(e.lapSeconds);
            flown += sep + e.date + "  " + e.drone;
        }
        if (Text* t = board.places.Get()) t->SetText(std::move(places));
        if (Text* t = board.times.Get()) t->SetText(std::move(times));
        if (Text* t = board.flown.Get()) t->SetText(std::move(flown));
        // Set both ways, so a label shown earlier disappears once a lap is stored.
        if (Text* t = board.empty.Get()) t->GetGameObject().SetActive(laps.Empty());
    }
}

}  // namespace qd
