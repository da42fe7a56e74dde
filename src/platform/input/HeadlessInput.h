/*
 * Keeps the axis values and held keys that code sets by hand and answers queries from them.
 * SetAxis and SetKey show in the next GetAxis or GetKey at once, while KeysPressedThisFrame
 * returns the list the latest Poll built by comparing the held keys with those of the Poll before.
 */
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/input/InputDevice.h"
#include "platform/input/TransparentHash.h"

namespace qd {

// An input device that tests and scripts drive by hand.
class HeadlessInput : public InputDevice {
public:
    float GetAxis(std::string_view name) const override;
    bool GetKey(std::string_view key) const override;
    // Keys held now that were not at the frame before.
    void Poll() override;
    std::vector<std::string> KeysPressedThisFrame() const override { return pressed_; }
    bool HasGamepad() const override { return gamepad_; }
    bool HasTouchScreen() const override { return touchScreen_; }

    void SetAxis(std::string_view name, float value);
    void SetKey(std::string_view key, bool held);
    void Clear();
    void SetDevices(bool gamepad, bool touchScreen) {
        gamepad_ = gamepad;
        touchScreen_ = touchScreen;
    }

private:
    std::unordered_map<std::string, float, TransparentHash, std::equal_to<>> axes_;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> keys_;
    // The held keys as of the last Poll. Clear leaves this set alone, so a key cleared and set
    // again between two polls does not count as newly pressed.
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> keysBefore_;
    std::vector<std::string> pressed_;
    bool gamepad_ = false;
    bool touchScreen_ = false;
};

}  // namespace qd
