#include "content/screens/CourseDialogBuilder.h"

#include <string>

#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"

namespace qd {

GameObject& BuildCourseDialog(UiBuilder& ui, GameObject& canvas, const std::vector<GameObject*>& courses) {
    GameObject& dialog = ui.Anchored("ChooseTracks", canvas, {0.5f, 0.5f}, {0, 0}, {480, 120.0f + 64.0f * static_cast<float>(courses.size())});
    ui.Panel(dialog, kPanel);
    ui.Translated(ui.Element("ChooseTracks Title", dialog, {0, 1}, {1, 1}, {0, -10}, {0, 50}, {0.5f, 1}), Str::ChooseCourse, 30);
    for (std::size_t i = 0; i < courses.size(); ++i) {
        GameObject& b = ui.Element("Course " + std::to_string(i), dialog, {0.5f, 1}, {0.5f, 1},
                                   {0, -70.0f - 64.0f * static_cast<float>(i)}, {420, 56}, {0.5f, 1});
        const int index = static_cast<int>(i);
        ui.ButtonWith(b, OnGame(Ref<GameObject>(canvas), [index](Game& g) { g.SelectTrack(index); }));
        ui.Label(ui.Element("Course Name", b, {0, 0}, {1, 1}, {0, 0}, {0, 0}), courses[i]->GetName(), 24);
    }
    dialog.SetActive(false);
    return dialog;
}

}  // namespace qd
