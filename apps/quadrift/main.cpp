// The game's one binary: the game in a window, the headless runner and the preferences tool.
#include <signal.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/ContentError.h"
#include "content/GameContent.h"
#include "content/RegionStatsScene.h"
#include "content/ServiceSettingsFile.h"
#include "content/VrScene.h"
#include "content/menu/MapPictures.h"
#include "content/runner/AnalyticsSummary.h"
#include "content/runner/BotRunner.h"
#include "content/runner/InputScript.h"
#include "content/runner/LapCommand.h"
#include "content/runner/PrefsCommand.h"
#include "content/runner/QualityWarmUp.h"
#include "content/runner/ScriptedKeys.h"
#include "content/runner/Telemetry.h"
#include "content/runner/WindowQuality.h"
#include "controls/ScriptedFingers.h"
#include "flight/DroneChoice.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOptions.h"
#include "platform/core/App.h"
#include "platform/core/Device.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Scene.h"
#include "platform/core/StreamLogSink.h"
#include "platform/net/RoomClients.h"
#include "platform/net/RoomService.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/StandInAdvertService.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreError.h"
#include "platform/ui/Texture.h"
#include "platform/window/InputInjector.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConfig.h"
#include "platform/window/WindowRunner.h"
#include "profile/GraphicsQuality.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayShelf.h"
#include "server/EmbeddedLocalServer.h"
#include "ui/MapOpener.h"
#include "vr/VRSelectScript.h"

namespace {

constexpr int kUsageError = 2;

struct Options {
    bool headless = false;
    std::string map = "Field";
    double seconds = 10.0;
    double fps = 60.0;
    std::string profile;
    std::string input;
    std::string telemetry;
    std::string content;
    std::string language;
    std::string drone;   // empty: the stored choice
    std::string server;  // empty: the service settings' own
    std::string region;
    bool regionStats = false;
    bool dev = false;
    bool debugView = false;
    bool verbose = false;
    bool listMaps = false;
    bool vr = false;
    bool mapGiven = false;
    std::uint64_t seed = 1;
    std::vector<std::string> prefsWords;
    // lap export COURSE FILE [PILOT], lap import FILE
    std::string lapCourse, lapFile, lapPilot;
    // The window only.
    std::string window = "1280x720";
    bool fullscreen = false;
    std::string screenshot;
    std::string quality;  // empty: the stored level
    bool secondsGiven = false;
    // Replays.
    std::string replay;
    bool keepReplay = false;
    // Bot pilots.
    int bots = 0;
    int skill = 2;
    bool race = false;
};

constexpr int kMostBots = 64;

// A run of game or real time longer than this is a slip of the finger: over eleven days.
constexpr double kLongestRun = 1e6;

// A finite number above `low` (or at it, with `lowIncluded`) and at most `high`. CLI11's own
// checks let a NaN through, and infinities or 1e308 seconds overflow the frame count.
CLI::Validator FiniteNumber(double low, bool lowIncluded, double high, const std::string& what) {
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            const bool whole = !text.empty() && end == text.c_str() + text.size();
            if (whole && std::isfinite(value) && (value > low || (lowIncluded && value == low)) && value <= high)
                return {};
            std::ostringstream range;
            range << std::fixed << std::setprecision(0) << "expected " << what << " "
                  << (lowIncluded ? "from " : "above ") << low << (lowIncluded ? " to " : " and at most ") << high
                  << ", not " << text;
            return range.str();
        },
        "");
}

constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;

// "WxH" in window units, each side within what a window system accepts.
std::optional<std::pair<int, int>> WindowSize(const std::string& text) {
    static const std::regex pattern("([0-9]{1,5})x([0-9]{1,5})");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    const int w = std::stoi(m[1].str());
    const int h = std::stoi(m[2].str());
    if (w < kSmallestWindow || h < kSmallestWindow || w > kLargestWindow || h > kLargestWindow) return std::nullopt;
    return std::pair{w, h};
}

std::filesystem::path ProfileDir(const Options& o) {
    return o.profile.empty() ? qd::Preferences::DefaultFolder() : std::filesystem::path(o.profile);
}

// The scene a run opens on: the region statistics or the VR variant when asked for, the map
// named, and in a window without one the map menu. Without a window, and for a scripted or recorded flight, the game
// flies Field unless told otherwise.
std::string FirstScene(const Options& o) {
    if (o.regionStats) return std::string(qd::kRegionStatsScene);
    if (o.vr) return std::string(qd::VRSelectScript::kVrScene);
    const bool flight = !o.input.empty() || !o.telemetry.empty() || !o.replay.empty();
    if (!o.headless && !o.mapGiven && !flight) return std::string(qd::MapOpener::kMenuScene);
    return o.map;
}

std::optional<qd::SystemLanguage> LanguageOption(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const qd::SystemLanguage language = qd::Device::LanguageFromLocale(text);
    return language;
}

// The scripted fingers and the telemetry recorder, hooked into the app's frame the same way
// whichever driver runs it.
class FlightRecorders {
public:
    FlightRecorders(qd::App& app, const Options& options, qd::ScriptedKeys::Press press)
        : app_(app), keys_(std::move(press)) {
        if (!options.input.empty()) script_ = qd::InputScript::Load(options.input);
        // A drone on the acro model logs its spin, drags and propellers as well.
        const bool acro = qd::DroneChoice::Stored(app).acroModel;
        if (!options.telemetry.empty()) telemetry_ = std::make_unique<qd::Telemetry>(options.telemetry, acro);
        if (script_) {
            // Before the clocks advance: a row holds from its time on, as the frame begins.
            app.AddHook(qd::FramePhase::Events, [this](qd::Scene* scene) {
                if (!scene) return;
                const qd::InputScript::Row* row = script_->At(app_.GetTime().TimeSinceStart());
                if (!row) return;
                if (script_->GetForm() == qd::InputScript::Form::Keys) {
                    keys_.Hold(row->keys);
                } else {
                    fingers_.Hold(*scene, row->sticks);
                }
            });
        }
        if (telemetry_) {
            app.AddHook(qd::FramePhase::Finish, [this](qd::Scene* scene) {
                if (scene) telemetry_->Record(*scene);
            });
        }
    }

private:
    qd::App& app_;
    std::optional<qd::InputScript> script_;
    std::unique_ptr<qd::Telemetry> telemetry_;
    qd::ScriptedFingers fingers_;
    qd::ScriptedKeys keys_;
};

int RunWindow(qd::App& app, const Options& options) {
    qd::WindowConfig config;
    std::tie(config.width, config.height) = *WindowSize(options.window);
    config.fullscreen = options.fullscreen;
    // A screenshot run goes as fast as it can; waiting for the display would only slow it.
    config.vsync = options.screenshot.empty();
    std::string error;
    std::unique_ptr<qd::Window> window = qd::Window::Open(config, error);
    if (!window && error == qd::Window::kNoDisplay) {
        // The headless runner draws nothing, so it is no way to a screenshot: only a virtual X
        // server is.
        const char* ways = options.screenshot.empty()
                               ? "set DISPLAY, run it under a virtual X server with xvfb-run (package xvfb), or fly "
                                 "without a window with --headless"
                               : "a screenshot needs a window: set DISPLAY, or run it under a virtual X server with "
                                 "xvfb-run (package xvfb)";
        std::fprintf(stderr, "quadrift: %s (%s)\n", error.c_str(), ways);
        return 1;
    }
    if (!window) {
        std::fprintf(stderr, "quadrift: %s\n", error.c_str());
        return 1;
    }
    qd::WindowRunner runner(app, *window);
    if (!runner.Initialize(error)) {
        std::fprintf(stderr, "quadrift: %s\n", error.c_str());
        return 1;
    }
    // A screenshot is the same picture on every machine: it measures nothing and stores nothing.
    std::function<qd::RenderQuality()> measure;
    if (options.screenshot.empty())
        measure = [&] {
            return qd::MeasureQuality(app, runner.Renderer(), window->FramebufferWidth(), window->FramebufferHeight(),
                                      [&] { window->Swap(); });
        };
    const qd::WindowQuality quality(app, runner.Renderer(), qd::GraphicsQuality::Parse(options.quality), measure);
    // Scripted keys go through the window's own event queue, as a player's would.
    qd::InputInjector inject(*window);
    FlightRecorders recorders(app, options, [&inject](std::string_view key, bool down) { inject.Key(key, down); });
    // The menu's pictures are drawn by this window's renderer, for as long as it lives.
    qd::MapPictures& pictures = app.Keep<qd::MapPictures>(qd::kMapPicturesName);
    pictures.SetDraw([&runner](qd::Scene& scene) { return runner.Picture(scene); });
    struct Forget {
        qd::MapPictures& pictures;
        ~Forget() { pictures.SetDraw(nullptr); }
    } forget{pictures};
    app.LoadScene(FirstScene(options));

    if (options.screenshot.empty()) {
        runner.Run(options.secondsGiven ? options.seconds : 0.0);
        return 0;
    }
    // Game time in fixed frames, so that the same options always give the same picture.
    const float frame = static_cast<float>(1.0 / options.fps);
    const auto frames = std::max(1LL, static_cast<long long>(options.seconds * options.fps + 0.5));
    for (long long i = 1; i < frames; ++i) {
        if (!runner.Step(frame)) return 0;
    }
    const std::shared_ptr<qd::Texture> picture = runner.StepAndCapture(frame);
    if (!picture) return 0;
    if (!picture->SavePng(options.screenshot, &error)) {
        std::fprintf(stderr, "quadrift: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The room service's settings stored with the game, with the command line's server and region
// in place of theirs.
qd::ServiceSettings RoomSettings(const std::filesystem::path& content, const Options& o) {
    qd::ServiceSettings settings = qd::LoadServiceSettings(content / "service.json");
    if (!o.server.empty()) settings.serverAddress = o.server;
    if (!o.region.empty()) settings.region = o.region;
    return settings;
}

// The services of the player's profile: its preferences file and its analytics log, the sound
// card in a window (silence for a screenshot, which nobody listens to, and without a window);
// the room service over UDP, with a server of the game's own for settings that name none.
qd::AppServices ProfileServices(const Options& options, std::shared_ptr<qd::Log> log, bool& keeps) {
    keeps = true;
    const std::filesystem::path profile = ProfileDir(options);
    qd::AppServices services;
    const std::filesystem::path prefsFile = profile / qd::Preferences::FileName;
    try {
        services.preferences = qd::Preferences::OpenFile(prefsFile);
        services.analytics = std::make_unique<qd::JsonLinesAnalytics>(profile / "analytics.jsonl");
    } catch (const qd::StoreError& e) {
        if (e.GetReason() != qd::StoreError::Reason::CannotWrite) throw;
        // A profile on a read-only disk, or of another user, still flies with its settings:
        // they are read once and then kept in memory, and the player is told once.
        services.preferences = qd::Preferences::ReadOnly(prefsFile);
        keeps = false;
        std::fprintf(stderr, "quadrift: %s; playing with the settings in memory, nothing will be kept\n", e.what());
        services.analytics = std::make_unique<qd::JsonLinesAnalytics>(profile / "analytics.jsonl",
                                                                      qd::JsonLinesAnalytics::Failure::Quiet);
    }
    services.adverts = std::make_unique<qd::StandInAdvertService>(*log);
    services.rooms = qd::MakeUdpRoomClient();
    services.localServer = std::make_unique<qd::EmbeddedLocalServer>(log);
    if (!options.headless && options.screenshot.empty() && !options.listMaps) {
        services.audio = qd::OpenAudioDevice(*log, qd::AudioOptions{});
    }
    services.log = std::move(log);
    return services;
}

// SIGINT and SIGTERM end a bot run between two frames: blocked here, before any thread starts, and
// waited for in each frame's rest, so that nothing is cut off in the middle of a frame.
int RunBots(const Options& options, const std::filesystem::path& content) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    const qd::StopWait wait = [stops](double seconds) {
        const auto whole = static_cast<time_t>(seconds);
        const timespec rest{whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
        return sigtimedwait(&stops, nullptr, &rest) > 0;
    };
    qd::BotRunOptions run;
    run.count = options.bots;
    run.skill = options.skill;
    run.map = options.mapGiven ? options.map : std::string();
    run.content = content;
    run.service = RoomSettings(content, options);
    run.profile = options.profile;
    run.seconds = options.secondsGiven ? options.seconds : 0.0;
    run.fps = options.fps;
    run.seed = options.seed;
    run.verbose = options.verbose;
    run.race = options.race;
    qd::EmbeddedLocalServer server;
    return qd::RunBots(run, server, wait, stdout, stderr);
}

std::string DroneFault(const std::string& text) {
    return "Racing or Acro, or the choice of a drone file of the content, not " + text;
}

int RunGame(const Options& options) {
    const std::filesystem::path content =
        options.content.empty() ? qd::DefaultContentDir() : std::filesystem::path(options.content);
    // Bots keep profiles of their own, never the player's.
    if (options.bots > 0) return RunBots(options, content);
    qd::AppConfig config;
    config.seed = options.seed;
    config.developerMode = options.dev;
    config.debugView = options.debugView;
    config.serviceSettings = RoomSettings(content, options);
    auto log = std::make_shared<qd::Log>();
    if (options.verbose) log->AddSink(std::make_shared<qd::StreamLogSink>(stderr));
    bool keeps = true;
    qd::App app(config, ProfileServices(options, log, keeps));
    if (auto language = LanguageOption(options.language)) app.GetDevice().SetLanguage(*language);
    const std::vector<std::string> maps = qd::RegisterGame(app, content);
    // A drone named on the command line becomes the stored choice, as the settings window's would.
    // Beyond the two the game ships, the content's drone files say which names there are.
    if (!options.drone.empty()) {
        const auto drone = qd::DroneChoice::Parse(app, options.drone);
        if (!drone) {
            std::fprintf(stderr, "quadrift: --drone: %s\n", DroneFault(options.drone).c_str());
            return kUsageError;
        }
        qd::DroneChoice::Store(app, *drone);
    }
    app.Keep<qd::MapPictures>(qd::kMapPicturesName).SetFolder(ProfileDir(options) / "map pictures");
    qd::ReplayShelf& replays = qd::ReplayShelf::Of(app);
    // A profile that keeps nothing, as the player was told, keeps no replay either.
    if (keeps) replays.SetFolder(ProfileDir(options) / "replays");
    replays.keepNext = options.keepReplay;
    replays.report = [](const std::string& line) { std::fprintf(stderr, "quadrift: %s\n", line.c_str()); };
    Options run = options;
    if (!options.replay.empty()) {
        // Throws ReplayError, one line naming the file and its fault.
        auto replay = std::make_shared<qd::Replay>(qd::ReplayFile::Read(options.replay));
        run.map = replay->map;
        if (!options.secondsGiven) run.seconds = std::max(replay->Seconds(), 1.0 / options.fps);
        replays.playing = std::move(replay);
    }
    if (options.vr) app.Keep<qd::VrMap>(qd::kVrMapName).name = options.map;
    if (options.listMaps) {
        for (const std::string& name : maps) std::printf("%s\n", name.c_str());
        return 0;
    }
    // Only a map: the menu and the VR variant have options of their own.
    if (std::find(maps.begin(), maps.end(), run.map) == maps.end()) {
        std::string known;
        for (const std::string& name : maps) known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "quadrift: %sno map named \"%s\"; the maps are: %s\n",
                     run.replay.empty() ? "" : (run.replay + ": a replay of a map this game does not have: ").c_str(),
                     run.map.c_str(), known.c_str());
        return kUsageError;
    }
    if (!options.headless) return RunWindow(app, run);

    FlightRecorders recorders(app, run, qd::ScriptedKeys::HeadlessPress(app));
    app.LoadScene(FirstScene(run));
    qd::RunHeadless(app, run.seconds, run.fps);
    return 0;
}

int RunAnalytics(const Options& options) { return qd::RunAnalyticsCommand(ProfileDir(options), stdout, stderr); }

// The profile's store for a command that changes it, as `prefs` opens it.
std::unique_ptr<qd::Preferences> OpenProfile(const Options& options) {
    return qd::Preferences::OpenFile(ProfileDir(options) / qd::Preferences::FileName);
}

std::filesystem::path ContentDir(const Options& options) {
    return options.content.empty() ? qd::DefaultContentDir() : std::filesystem::path(options.content);
}

int RunLapExport(const Options& options) {
    const std::unique_ptr<qd::Preferences> prefs = OpenProfile(options);
    return qd::RunLapExport(*prefs, ContentDir(options), options.lapCourse, options.lapFile, options.lapPilot, stdout,
                            stderr);
}

int RunLapImport(const Options& options) {
    const std::unique_ptr<qd::Preferences> prefs = OpenProfile(options);
    return qd::RunLapImport(*prefs, ContentDir(options), options.lapFile, stdout, stderr);
}

int RunPrefs(const Options& options) {
    const std::filesystem::path file = ProfileDir(options) / qd::Preferences::FileName;
    std::unique_ptr<qd::Preferences> prefs;
    try {
        prefs = qd::Preferences::OpenFile(file);
    } catch (const qd::StoreError& e) {
        if (!e.Unreadable() || options.prefsWords != std::vector<std::string>{"clear"}) throw;
        // Clearing a file that cannot be opened keeps it, beside the new one, and keeps what of
        // it can still be read: the settings and best laps are the player's.
        const qd::Preferences::SetAside aside = qd::Preferences::SetAsideAndStartAfresh(file);
        std::printf(
            "quadrift prefs: %s; moved it to \"%s\" and started afresh with the %zu entr%s that could still be read\n",
            e.what(), aside.kept.string().c_str(), aside.carried, aside.carried == 1 ? "y" : "ies");
        return 0;
    }
    return qd::RunPrefsCommand(*prefs, options.prefsWords, stdout, stderr);
}

// How to get back into the game past a file that cannot be opened: the command to type, for
// the profile the file is in.
std::string ClearCommand(const qd::StoreError& e, const Options& options) {
    std::string command = "quadrift prefs ";
    // Without --profile the file is the player's own, which the command finds by itself.
    if (!options.profile.empty()) {
        const std::string path = e.File().parent_path().string();
        const bool plain = path.find_first_of(" \t'\"\\$`!*?[]{}()<>|&;#~") == std::string::npos;
        command += "--profile " + (plain ? path : "'" + path + "'") + " ";
    }
    return command + "clear";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quadrift, a first-person-view drone flight simulator"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window, as fast as the machine allows");
    cli.add_option("--map", options.map, "Map to fly (default: the map menu in a window, Field without one)");
    cli.add_flag("--vr", options.vr,
                 "Fly the VR variant: the view side by side for each eye, the head turned by the mouse");
    cli.add_flag("--list-maps", options.listMaps, "Print the names of the maps, one a line");
    cli.add_option("--seconds", options.seconds, "Game seconds to run before exiting")
        ->check(FiniteNumber(0.0, false, kLongestRun, "a number of seconds"));
    cli.add_option("--fps", options.fps, "Frames per second of game time")
        ->check(FiniteNumber(1.0, true, 1000.0, "a number of frames per second"));
    cli.add_option("--profile", options.profile, "Folder of the player profile (preferences, analytics)");
    cli.add_option("--input", options.input,
                   "CSV of a scripted flight: t,pitch,roll,throttle,yaw (stick deflections) or t,keys (keys held)");
    cli.add_option("--telemetry", options.telemetry, "CSV to write one row per frame of the drone's state into");
    cli.add_option("--content", options.content, "Folder of the game's content (maps, translations, drone)");
    cli.add_option("--language", options.language, "Language to show, as a locale (en, id, pt, ru...)");
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--drone", options.drone,
                   "Drone to fly offline, Racing, Acro or another drone file's choice, kept for the next runs "
                   "(default: the last one chosen, at first Racing)")
        ->check([](const std::string& text) { return text.empty() ? DroneFault(text) : std::string(); });
    cli.add_option(
           "--server", options.server,
           "Room server HOST:PORT to join battles on (default: the game's own, started when a battle is joined)")
        ->check([](const std::string& text) { return qd::ServerFault(text).value_or(std::string()); });
    cli.add_option(
           "--region", options.region,
           "Region of the room service to join battles in (asia, au, cae, eu, in, jp, ru, rue, sa, kr, us, usw)")
        ->check([](const std::string& text) { return qd::RegionFault(text).value_or(std::string()); });
    cli.add_flag("--region-stats", options.regionStats, "Open the region statistics screen instead of a map")
        ->excludes(cli.get_option("--map"))
        ->excludes(cli.get_option("--vr"));
    CLI::Option* replay =
        cli.add_option("--replay", options.replay,
                       "Play a recorded flight (a .qdreplay file of the profile's replays folder) instead of flying");
    cli.add_flag("--keep-replay", options.keepReplay,
                 "Keep this run's replay beyond the newest twenty the profile's replays folder holds");
    cli.add_flag("--dev", options.dev, "Developer keys, among them B to clear every preference");
    cli.add_flag("--debug-view", options.debugView,
                 "Draw the engine's debug lines over the scene (a battle's aim guides)");
    cli.add_flag("--verbose", options.verbose, "Print the engine log to standard error");
    CLI::Option* headless = cli.get_option("--headless");
    cli.add_option("--window", options.window, "Size of the window, WxH (default 1280x720)")
        ->check([](const std::string& text) {
            return WindowSize(text) ? std::string()
                                    : "a size WxH with each side " + std::to_string(kSmallestWindow) + " to " +
                                          std::to_string(kLargestWindow) + ", not " + text;
        })
        ->excludes(headless);
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen")->excludes(headless);
    cli.add_option("--screenshot", options.screenshot,
                   "Run --seconds of game time in fixed frames of 1/--fps s, save a PNG of the window, and exit")
        ->excludes(headless);
    cli.add_option("--quality", options.quality,
                   "How much the window draws for this run, low, medium or high (default: the stored level, at "
                   "first the highest the machine holds at 60 fps)")
        ->check([](const std::string& text) {
            return qd::GraphicsQuality::Parse(text) ? std::string() : "expected low, medium or high, not " + text;
        })
        ->excludes(headless);
    CLI::Option* bots = cli.add_option("--bots", options.bots,
                                       "Fly N bot pilots in battles, in real time, until interrupted or for --seconds")
                            ->check(CLI::Range(1, kMostBots));
    cli.add_option("--skill", options.skill, "Skill of the bots, 1 (beginner) to 3 (sharp); default 2")
        ->check(CLI::Range(1, 3))
        ->needs(bots);
    cli.add_flag("--race", options.race, "The bots race online on the map's first course instead of joining battles")
        ->needs(bots);
    for (const char* player : {"--window", "--fullscreen", "--screenshot", "--vr", "--region-stats", "--input",
                               "--telemetry", "--list-maps", "--drone", "--replay", "--keep-replay", "--quality"})
        bots->excludes(cli.get_option(player));
    for (const char* flight : {"--map", "--vr", "--region-stats", "--input"}) replay->excludes(cli.get_option(flight));
    CLI::App* prefs = cli.add_subcommand(
        "prefs", "Read or change stored preferences: list | get KEY | set KEY int|float|text VALUE | clear");
    prefs->add_option("--profile", options.profile, "Folder of the player profile");
    prefs->add_option("words", options.prefsWords, "list | get KEY | set KEY KIND VALUE | clear")->required();
    prefs->prefix_command(false);
    CLI::App* analytics =
        cli.add_subcommand("analytics", "Summarise the profile's analytics: events by count, time per location");
    analytics->add_option("--profile", options.profile, "Folder of the player profile");
    CLI::App* lap = cli.add_subcommand("lap", "Share best laps: export COURSE FILE [PILOT] | import FILE");
    lap->require_subcommand(1);
    CLI::App* lapExport =
        lap->add_subcommand("export", "Write the profile's best lap of a course (MAP, MAP/N or MAP/NAME) to a file");
    lapExport->add_option("course", options.lapCourse, "The course: MAP for its first, MAP/N or MAP/NAME")->required();
    lapExport->add_option("file", options.lapFile, "The lap file to write")->required();
    lapExport->add_option("pilot", options.lapPilot, "The pilot's name (default: the stored nickname)");
    lapExport->add_option("--profile", options.profile, "Folder of the player profile");
    CLI::App* lapImport = lap->add_subcommand("import", "Take in a lap file, raced as its course's ghost from then on");
    lapImport->add_option("file", options.lapFile, "The lap file to read")->required();
    lapImport->add_option("--profile", options.profile, "Folder of the player profile");
    try {
        cli.parse(argc, argv);
        options.secondsGiven = cli.count("--seconds") > 0;
        options.mapGiven = cli.count("--map") > 0;
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return kUsageError;
    }
    try {
        if (prefs->parsed()) return RunPrefs(options);
        if (analytics->parsed()) return RunAnalytics(options);
        if (lapExport->parsed()) return RunLapExport(options);
        if (lapImport->parsed()) return RunLapImport(options);
        return RunGame(options);
    } catch (const qd::StoreError& e) {
        if (e.Unreadable()) {
            std::fprintf(stderr, "quadrift: %s; \"%s\" sets it aside and starts afresh with what can still be read\n",
                         e.what(), ClearCommand(e, options).c_str());
            return kUsageError;
        }
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return 1;
    } catch (const std::runtime_error& e) {
        // Content errors name the file and the fault already.
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return kUsageError;
    }
}
