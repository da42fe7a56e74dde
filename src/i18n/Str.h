/*
 * Gives each run-time text its index as a scoped enum, so a caller must cast it to int for
 * RuntimeStrings. Values come from position, so the order here has to match all four language
 * arrays.
 */
#pragma once

namespace qd {

// Entries of the string tables the code asks for by number: the place of each text in every
// language's file, which RuntimeStrings reads.
enum class Str {
    Camera = 0, Race, CancelRace, Settings, JoinBattle, ZeroThrottle, NoSignal, RateQuestion, Rate, Later,
    ChooseCourse, SelectModeTitle, SelectModeBody, Ok, NextLayout, Height, Speed, OutOfRangeHint, Respawning,
    Lap, Best, Stable, Acro, ScreenSticks, Gamepad, Presets, Default, Beginner, Amateur,
    // Amateur is 28, so counting would give 29 here as well, and Throttle goes on at 30. An entry
    // added just after Amateur would also be 29, and both would read the same text.
    ControlPrefix = 29,
    Throttle, Yaw, Pitch, Roll,
    FlightMode, FlightModeHelp, HoldHeight, HoldHeightHelp, Thrust, ThrustHelp, Rotation, RotationHelp, ThrottleStick,
    FullRange, Centred, CentredSpring, Next, Done, Help, HowToFly, Close, SetupWizard, Calibrate, CalibrateCentreHelp,
    // Centered (54) is a separate entry from Centred (44).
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
    // A new entry added last leaves the existing numbers alone; until an array has its text, that
    // language reads empty.
    BotsFillRoom,
};

}  // namespace qd
