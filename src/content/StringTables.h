#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The game's texts in its four languages: entry n of each table is the same message.
struct StringTables {
    std::vector<std::string> English, Indonesian, Portuguese, Russian;
};

// Entries of the tables the code asks for by number.
enum class Str {
    Camera = 0, Race, CancelRace, Settings, JoinBattle, ZeroThrottle, NoSignal, RateQuestion, Rate, Later,
    ChooseCourse, SelectModeTitle, SelectModeBody, Ok, NextLayout, Height, Speed, OutOfRangeHint, Respawning,
    Lap, Best, Stable, Acro, ScreenSticks, Gamepad, Presets, Default, Beginner, Amateur,
    ControlPrefix = 29,
    Throttle, Yaw, Pitch, Roll,
    FlightMode, FlightModeHelp, HoldHeight, HoldHeightHelp, Thrust, ThrustHelp, Rotation, RotationHelp, ThrottleStick,
    FullRange, Centred, CentredSpring, Next, Done, Help, HowToFly, Close, SetupWizard, Calibrate, CalibrateCentreHelp,
    Centered, CalibrateMoveHelp, TestSticks, Off, On,
    Input, ThrottleReturn, CentredThrottle, CameraTilt, CurveCentre, CurveEnd, MaxTilt, AngularDrag, Mass,
    InvertYaw, InvertRoll, InvertThrottle, InvertPitch, Pro,
    Drone, Racing, Stick, Motors, ChooseMap, Loading, VrGaze, Menu,
    ConnectingToServer, ConnectionFailed, ConnectionFailedHelp, TryAgain, NicknameTitle, NicknameHelp, FindBattle,
    WaitingForPilots, BattleStartRule, Leave, Regions, RegionStatsTitle, Back,
    Paused, Resume, MapMenu, Quit, Units, Metric, Imperial, Keys,
    KeyLeftStickUp, KeyLeftStickDown, KeyLeftStickLeft, KeyLeftStickRight,
    KeyRightStickUp, KeyRightStickDown, KeyRightStickLeft, KeyRightStickRight,
    PressAKey, DefaultKeys, KeysGuideTitle, EscapeForMenu, KeyboardHint, BestLaps, NoLapsYet, Climb, Gate,
    Ready, Set, Fight, ClosingIn, TeamOnTeam, TeamOnTeamHelp, PointDefence, PointDefenceHelp, Risk, RiskHelp, Arena,
    ArenaHelp, YourTeam, EnemyTeam, Health, ShotDown, Watching, Previous, Victory, Defeat, NoWinner,
    BotsFillRoom,
};

// Reads en.json, id.json, pt.json and ru.json from `folder`; every table must have the same
// number of entries, at least 30. Throws ContentError naming the file and the fault.
StringTables LoadStringTables(const std::filesystem::path& folder);
// One language's file, already read: its strings in order. `language` is the name the file
// must give itself ("English"); `source` stands for the file in messages.
std::vector<std::string> ParseStringTable(std::string_view text, const std::string& source, std::string_view language);

}  // namespace qd
