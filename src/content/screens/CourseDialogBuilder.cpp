/*
 * Builds the window for choosing a course, as wide as the number of courses asks. Each column gets
 * a button that passes the course's position to CourseChoice, and a set of labels that joins the
 * CourseLeaderboards component on the dialog. Choosing goes through the canvas, while closing only
 * hides the dialog, so it can be shown again.
 */
#include "content/screens/CourseDialogBuilder.h"

#include <algorithm>
#include <string>

#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"
#include "scene/CourseChoice.h"
#include "scene/CourseLeaderboards.h"

namespace qd {

namespace {

// Narrow enough that two columns fit a portrait screen too.
constexpr float kColumn = 336.0f;
constexpr float kGap = 10.0f;

}  // namespace

GameObject& BuildCourseDialog(UiBuilder& ui, GameObject& canvas, const std::vector<GameObject*>& courses) {
    const float columns = static_cast<float>(std::max<std::size_t>(courses.size(), 1));
    // One gap between the columns and one at each side: two courses need 2 * 336 + 3 * 10 = 702
    // units. One would need 356, so 420 applies, as it does for an empty list, which is counted as
    // one.
    const float width = std::max(420.0f, columns * kColumn + (columns + 1.0f) * kGap);
    GameObject& dialog = ui.Anchored("ChooseTracks", canvas, {0.5f, 0.5f}, {0, 0}, {width, 420});
    ui.Panel(dialog, kPanel);
    ui.Translated(ui.Element("ChooseTracks Title", dialog, {0, 1}, {1, 1}, {0, -10}, {-100, 50}, {0.5f, 1}),
                  Str::ChooseCourse, 30);
    const Ref<GameObject> dialogRef(dialog);
    ui.CloseButton("Close Courses", dialog, [dialogRef] {
        if (dialogRef) dialogRef->SetActive(false);
    });
    auto& boards = dialog.AddComponent<CourseLeaderboards>();
    // Left edge of the first column, chosen to centre the row: 42 for one course in 420 units, 10
    // for two in 702, where the second column then starts at 356.
    const float first = 0.5f * (width - (columns * kColumn + (columns - 1.0f) * kGap));
    for (std::size_t i = 0; i < courses.size(); ++i) {
        const float x = first + static_cast<float>(i) * (kColumn + kGap);
        GameObject& column =
            ui.Element("Course Column " + std::to_string(i), dialog, {0, 1}, {0, 1}, {x, -70}, {kColumn, 340}, {0, 1});
        GameObject& b = ui.Element("Course " + std::to_string(i), column, {0, 1}, {1, 1}, {0, 0}, {0, 56}, {0.5f, 1});
        // The position in `courses` is the number SelectTrack gets, so reordering the list changes
        // what each button asks for. It is captured by value because the loop is over by the time
        // of a press.
        const int index = static_cast<int>(i);
        ui.ButtonWith(
            b, OnCanvas<CourseChoice>(Ref<GameObject>(canvas), [index](CourseChoice& c) { c.SelectTrack(index); }));
        ui.Label(ui.Element("Course Name", b, {0, 0}, {1, 1}, {0, 0}, {-12, 0}), courses[i]->GetName(), 22);
        ui.Translated(ui.Element("Best Laps Caption", column, {0, 1}, {1, 1}, {0, -64}, {-12, 26}, {0.5f, 1}),
                      Str::BestLaps, 17, TextAnchor::MiddleLeft)
            .fontStyle = FontStyle::Bold;
        // Ten lines of 16 units: place, time, and the day and drone it was flown on.
        GameObject& table = ui.Element("Best Laps", column, {0, 1}, {1, 1}, {0, -94}, {-12, 210}, {0.5f, 1});
        CourseLeaderboards::Board board;
        board.course = courses[i]->GetName();
        board.places =
            ui.Label(ui.Element("Places", table, {0, 0}, {0.08f, 1}, {0, 0}, {0, 0}), "", 15, TextAnchor::UpperRight);
        board.times =
            ui.Label(ui.Element("Times", table, {0.1f, 0}, {0.31f, 1}, {0, 0}, {0, 0}), "", 15, TextAnchor::UpperLeft);
        board.flown =
            ui.Label(ui.Element("Flown", table, {0.33f, 0}, {1, 1}, {0, 0}, {0, 0}), "", 15, TextAnchor::UpperLeft);
        board.empty = ui.Translated(ui.Element("No Laps", table, {0, 1}, {1, 1}, {0, 0}, {0, 24}, {0.5f, 1}),
                                    Str::NoLapsYet, 16, TextAnchor::MiddleLeft);
        board.empty->color = {0.72f, 0.76f, 0.82f, 1.0f};
        boards.boards.push_back(std::move(board));
    }
    dialog.SetActive(false);
    return dialog;
}

}  // namespace qd
