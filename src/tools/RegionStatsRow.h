#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace qd {

class Image;
class Text;

// One region's row of the region statistics screen, on an object that carries the row's
// background image. Each refresh of an active row blinks the background.
class RegionStatsRow : public Component {
public:
    bool active = true;
    Ref<Text> regionTokenText;
    Ref<Text> regionStatsText;

    void Start() override;

    void SetStats(const std::string& regionToken, int ping, int rooms, int players, int playersInRooms,
                  int playersOutOfRooms);
    // A region that was tried and never answered: no figures, and no blink either.
    void ShowNoAnswer(const std::string& regionToken, const std::string& text);
    // Bound to the row's switch.
    void ActiveSwitch();

    // Whether a blink is ready for the next refresh (none is while one runs).
    bool BlinkReady() const { return ColorChange.has_value(); }

private:
    Sequence ChangeBackgroundColor(Color defaultColor, Color actionColor);

    Ref<Image> background_;
    // The prepared blink, started by the next refresh of an active row.
    std::optional<Sequence> ColorChange;
};

}  // namespace qd
