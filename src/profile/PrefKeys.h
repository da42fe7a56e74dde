#pragma once

#include <string>
#include <string_view>

// Every key the game keeps in the preferences store, in one place. Readers and writers use these
// names only; the texts are what earlier runs stored, so they never change.
namespace qd::PrefKeys {

// Flight and control settings.
inline constexpr std::string_view ToggleStableAcro = "ToggleStableAcro";          // int, 1 acro, -1 stable
inline constexpr std::string_view ToggleScreenJoystick = "ToggleScreenJoystick";  // int, 1 gamepad, -1 on-screen sticks
inline constexpr std::string_view SliderThrottle = "SliderThrottle";          // float, thrust ceiling as a lifted mass
inline constexpr std::string_view SliderPitch = "SliderPitch";                // float
inline constexpr std::string_view SliderRoll = "SliderRoll";                  // float
inline constexpr std::string_view SliderYaw = "SliderYaw";                    // float
inline constexpr std::string_view SliderCameraTilt = "SliderCameraTilt";      // float, degrees up
inline constexpr std::string_view SliderCurveKey1 = "SliderCurveKey1";        // float, curve slope at centre
inline constexpr std::string_view SliderCurveKey2 = "SliderCurveKey2";        // float, curve slope at full stick
inline constexpr std::string_view SliderMaxDroneTilt = "SliderMaxDroneTilt";  // float, degrees
inline constexpr std::string_view SliderAngularDragAmount = "SliderAngularDragAmount";    // float
inline constexpr std::string_view SliderMass = "SliderMass";                              // float, kg
inline constexpr std::string_view HorizontalLeftInverted = "Horizontal_Left_Inverted";    // int, 1 or -1 (yaw)
inline constexpr std::string_view HorizontalRightInverted = "Horizontal_Right_Inverted";  // int (roll)
inline constexpr std::string_view VerticalLeftInverted = "Vertical_Left_Inverted";        // int (throttle)
inline constexpr std::string_view VerticalRightInverted = "Vertical_Right_Inverted";      // int (pitch)
inline constexpr std::string_view ToggleThrottleMapping = "ToggleThrottleMapping";  // int, 1 centred, -1 full range
inline constexpr std::string_view ToggleThrottleTiltStable =
    "ToggleThrottleTiltStable";                                                   // int, 1 hold height when tilted
inline constexpr std::string_view ToggleThrottleReturn = "ToggleThrottleReturn";  // int, 1 throttle springs back
inline constexpr std::string_view HorizontalLeft = "Horizontal_Left";             // text, gamepad axis for yaw
inline constexpr std::string_view HorizontalRight = "Horizontal_Right";           // text, roll
inline constexpr std::string_view VerticalLeft = "Vertical_Left";                 // text, throttle
inline constexpr std::string_view VerticalRight = "Vertical_Right";               // text, pitch
inline constexpr std::string_view Control = "Control";                            // int, on-screen stick mode 1-4
inline constexpr std::string_view Camera = "Camera";                              // int, active camera set 0-3
inline constexpr std::string_view Drone = "Drone";  // text, "Racing" or "Acro": flown offline
// The acro drone's rates: int 1 flies the pilot's rates below, anything else (absent too) the
// drone's own response. Per axis, floats: deg/s at centre stick, deg/s at full stick, expo 0-1.
inline constexpr std::string_view AcroRates = "AcroRates";
inline constexpr std::string_view AcroPitchCentre = "AcroPitchCentre";
inline constexpr std::string_view AcroPitchMax = "AcroPitchMax";
inline constexpr std::string_view AcroPitchExpo = "AcroPitchExpo";
inline constexpr std::string_view AcroRollCentre = "AcroRollCentre";
inline constexpr std::string_view AcroRollMax = "AcroRollMax";
inline constexpr std::string_view AcroRollExpo = "AcroRollExpo";
inline constexpr std::string_view AcroYawCentre = "AcroYawCentre";
inline constexpr std::string_view AcroYawMax = "AcroYawMax";
inline constexpr std::string_view AcroYawExpo = "AcroYawExpo";
// Keys that move the on-screen sticks, text: a key name ("w", "up", "left shift").
inline constexpr std::string_view KeyLeftStickUp = "KeyLeftStickUp";
inline constexpr std::string_view KeyLeftStickDown = "KeyLeftStickDown";
inline constexpr std::string_view KeyLeftStickLeft = "KeyLeftStickLeft";
inline constexpr std::string_view KeyLeftStickRight = "KeyLeftStickRight";
inline constexpr std::string_view KeyRightStickUp = "KeyRightStickUp";
inline constexpr std::string_view KeyRightStickDown = "KeyRightStickDown";
inline constexpr std::string_view KeyRightStickLeft = "KeyRightStickLeft";
inline constexpr std::string_view KeyRightStickRight = "KeyRightStickRight";
inline constexpr std::string_view ToggleImperialUnits = "ToggleImperialUnits";  // int, 1 imperial, else metric
// int, -1 lets only people into a battle room; anything else (absent too) has bots fill the room
// of a player who waits alone on the game's own room server.
inline constexpr std::string_view ToggleBotsFillRoom = "ToggleBotsFillRoom";
// Sound, floats 0..1, absent is full volume: over everything, the drones' motors, all else.
inline constexpr std::string_view SoundMasterVolume = "SoundMasterVolume";
inline constexpr std::string_view SoundMotorsVolume = "SoundMotorsVolume";
inline constexpr std::string_view SoundEffectsVolume = "SoundEffectsVolume";
inline constexpr std::string_view SoundMuted = "SoundMuted";        // int, 1 muted, else sound on
inline constexpr std::string_view ShowFrameRate = "ShowFrameRate";  // int, 1 shows frames a second while flying
// The pilot's on-board camera, followed at once while flying: its vertical field of view (float,
// degrees, 90 to 130) and the wide lens (int, 1 bends the picture, anything else leaves it flat).
inline constexpr std::string_view SliderFieldOfView = "SliderFieldOfView";
inline constexpr std::string_view ToggleLens = "ToggleLens";
// int, 0 low, 1 medium, 2 high: how much the window draws. Absent (or damaged) until the first
// start in a window has measured what the machine holds.
inline constexpr std::string_view GraphicsQuality = "GraphicsQuality";

// Run, prompt and usage keys.
inline constexpr std::string_view SystemStarted = "SystemStarted";  // int: absent, 1 defaults stored, 2 set up
inline constexpr std::string_view SetupWizardPage =
    "SetupWizardPage";                                                // int: page reached, -1 done, absent never opened
inline constexpr std::string_view LastRateDay = "LastRateDay";        // int, day of the month
inline constexpr std::string_view Rated = "Rated";                    // int, presence only
inline constexpr std::string_view FirstRate = "FirstRate";            // int, written, never read
inline constexpr std::string_view NickName = "NickName";              // text
inline constexpr std::string_view FinishedBattle = "FinishedBattle";  // int
inline constexpr std::string_view SentFirstLocation = "SentFirstLocation";          // int, presence only (stored as 0)
inline constexpr std::string_view VisitedLocationsCount = "VisitedLocationsCount";  // int

// Per-scene keys: the scene's name (visited marker) and its name with this suffix (seconds spent).
inline std::string SceneVisited(std::string_view sceneName) { return std::string(sceneName); }
inline std::string SceneTotalTime(std::string_view sceneName) { return std::string(sceneName) + "_totalTime"; }

}  // namespace qd::PrefKeys
