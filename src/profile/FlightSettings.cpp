/*
 * Turns the stored preferences into one plain struct and keeps a copy of it current. Read builds
 * the whole struct afresh, and Follow calls it once at the start and again from the store's change
 * callback, so Get costs no lookup.
 */
#include "profile/FlightSettings.h"

#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"

namespace qd {

FlightSettings FlightSettings::Read(const Preferences& prefs) {
    namespace K = PrefKeys;
    // Through the ranges: a missing or damaged value flies as the default, not as nothing.
    const auto setting = [&prefs](std::string_view key) { return SettingRanges::Read(prefs, key); };
    // Read without the ranges, so an absent sign stays 0 and is not replaced by a default.
    const auto sign = [&prefs](std::string_view key) { return static_cast<float>(prefs.GetInt(key)); };
    FlightSettings s;
    s.acroMode = prefs.GetInt(K::ToggleStableAcro) == 1;
    s.gamepad = prefs.GetInt(K::ToggleScreenJoystick) == 1;
    s.throttle = setting(K::SliderThrottle);
    s.pitchRate = setting(K::SliderPitch);
    s.rollRate = setting(K::SliderRoll);
    s.yawRate = setting(K::SliderYaw);
    s.cameraTilt = setting(K::SliderCameraTilt);
    s.curveKey1 = setting(K::SliderCurveKey1);
    s.curveKey2 = setting(K::SliderCurveKey2);
    s.maxTilt = setting(K::SliderMaxDroneTilt);
    s.angularDrag = setting(K::SliderAngularDragAmount);
    s.mass = setting(K::SliderMass);
    // Only a stored -1 selects the full range; an absent key leaves the upper half in use.
    s.fullRangeThrottle = prefs.GetInt(K::ToggleThrottleMapping) == -1;
    s.holdHeightWhenTilted = prefs.GetInt(K::ToggleThrottleTiltStable) == 1;
    s.pitchSign = sign(K::VerticalRightInverted);
    s.rollSign = sign(K::HorizontalRightInverted);
    s.throttleSign = sign(K::VerticalLeftInverted);
    s.yawSign = sign(K::HorizontalLeftInverted);
    s.pitchAxis = prefs.GetString(K::VerticalRight);
    s.rollAxis = prefs.GetString(K::HorizontalRight);
    s.throttleAxis = prefs.GetString(K::VerticalLeft);
    s.yawAxis = prefs.GetString(K::HorizontalLeft);
    s.stickLayout = prefs.GetInt(K::Control);
    s.acroRates = AcroRates::Read(prefs);
    return s;
}

void FlightSettingsFeed::Follow(Preferences& prefs) {
    settings_ = FlightSettings::Read(prefs);
    // The callback holds `this` and `prefs` by reference, so the store must outlive the watch;
    // copying the feed is barred because a copy's callback would still update the original.
    watch_ = prefs.OnChange([this, &prefs] { settings_ = FlightSettings::Read(prefs); });
}

}  // namespace qd
