/*
 * Start prepares one blink, SetStats writes the figures and starts that blink if the row is
 * active, and the blink prepares its successor as its last act. ColorChange is therefore empty
 * while a blink runs, so a refresh arriving then updates the text without starting a second one.
 */
#include "tools/RegionStatsRow.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Numeric.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

Color Blend(Color from, Color to, float t) {
    using Numeric::Lerp;
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

}  // namespace

void RegionStatsRow::Start() {
    background_ = GetGameObject().GetComponent<Image>();
    ColorChange = ChangeBackgroundColor(Color::White(), Color::Blue());
}

void RegionStatsRow::SetStats(const std::string& regionToken, int ping, int rooms, int players, int playersInRooms,
                              int playersOutOfRooms) {
    if (Text* token = regionTokenText.Get()) token->SetText(regionToken);
    if (Text* stats = regionStatsText.Get()) {
        stats->SetText("Ping: " + std::to_string(ping) + "\nRooms: " + std::to_string(rooms) +
                       "\nPlayers: " + std::to_string(players) + "\nIn rooms: " + std::to_string(playersInRooms) +
                       "\nOut of rooms: " + std::to_string(playersOutOfRooms));
    }
    // An inactive row still gets its new text, and keeps the prepared blink for the first refresh
    // after it is switched on again.
    if (active && ColorChange) {
        Sequence blink = std::move(*ColorChange);
        // Moving out of an optional leaves it engaged, so without the reset BlinkReady would stay
        // true and the next refresh would start a spent sequence.
        ColorChange.reset();
        StartSequence(std::move(blink));
    }
}

void RegionStatsRow::ShowNoAnswer(const std::string& regionToken, const std::string& text) {
    if (Text* token = regionTokenText.Get()) token->SetText(regionToken);
    if (Text* stats = regionStatsText.Get()) stats->SetText(text);
}

void RegionStatsRow::ActiveSwitch() {
    active = !active;
    if (Text* stats = regionStatsText.Get()) stats->GetGameObject().SetActive(active);
}

Sequence RegionStatsRow::ChangeBackgroundColor(Color defaultColor, Color actionColor) {
    // Half a second towards the action colour, half a second back.
    float t = 1.0f;
    while (t > 0.5f) {
        t -= GetTime().DeltaTime();
        // The weight rises as t falls: t = 1 gives 0, 0.75 gives 0.5, and 0.5 gives 1, the full
        // action colour.
        if (Image* image = background_.Get())
            image->color = Blend(defaultColor, actionColor, (t - 0.5f) * -2.0f + 1.0f);
        co_await WaitForNextFrame{};
    }
    // t carries on from the first loop, so any overshoot there shortens the way back.
    while (t > 0.0f) {
        t -= GetTime().DeltaTime();
        if (Image* image = background_.Get()) image->color = Blend(defaultColor, actionColor, t * 2.0f);
        co_await WaitForNextFrame{};
    }
    ColorChange = ChangeBackgroundColor(Color::White(), Color::Blue());
}

}  // namespace qd
