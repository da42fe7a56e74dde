// The game's one binary: the headless runner and the preferences tool today, the window later.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/GameContent.h"
#include "content/runner/InputScript.h"
#include "content/runner/PrefsCommand.h"
#include "content/runner/ScriptedFingers.h"
#include "content/runner/Telemetry.h"
#include "platform/core/App.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/StreamLogSink.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreError.h"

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
    bool dev = false;
    bool verbose = false;
    bool listMaps = false;
    std::uint64_t seed = 1;
    std::vector<std::string> prefsWords;
};

std::filesystem::path ProfileDir(const Options& o) {
    return o.profile.empty() ? qd::Preferences::DefaultFolder() : std::filesystem::path(o.profile);
}

std::optional<qd::SystemLanguage> LanguageOption(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const qd::SystemLanguage language = qd::Device::LanguageFromLocale(text);
    return language;
}

int RunGame(const Options& options) {
    qd::AppConfig config;
    config.profileDir = ProfileDir(options);
    config.seed = options.seed;
    config.developerMode = options.dev;
    qd::App app(config);
    if (options.verbose) app.GetLog().AddSink(std::make_shared<qd::StreamLogSink>(stderr));
    if (auto language = LanguageOption(options.language)) app.GetDevice().SetLanguage(*language);

    const std::filesystem::path content = options.content.empty() ? qd::DefaultContentDir() : std::filesystem::path(options.content);
    const std::vector<std::string> maps = qd::RegisterGame(app, content);
    if (options.listMaps) {
        for (const std::string& name : maps) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (!app.HasScene(options.map)) {
        std::string known;
        for (const std::string& name : maps) known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "quadrift: no map named \"%s\"; the maps are: %s\n", options.map.c_str(), known.c_str());
        return kUsageError;
    }
    if (!options.headless) {
        std::fprintf(stderr, "quadrift: this build has no window yet; run with --headless\n");
        return kUsageError;
    }

    std::optional<qd::InputScript> script;
    if (!options.input.empty()) script = qd::InputScript::Load(options.input);
    std::unique_ptr<qd::Telemetry> telemetry;
    if (!options.telemetry.empty()) telemetry = std::make_unique<qd::Telemetry>(options.telemetry);

    app.LoadScene(options.map);
    qd::ScriptedFingers fingers;
    const float frame = static_cast<float>(1.0 / options.fps);
    const auto frames = static_cast<long long>(options.seconds * options.fps + 0.5);
    for (long long i = 0; i < frames; ++i) {
        qd::Scene& scene = *app.GetActiveScene();
        if (script) {
            if (const qd::InputScript::Row* row = script->At(app.GetTime().TimeSinceStart())) fingers.Hold(scene, row->sticks);
        }
        app.RunFrame(frame);
        if (telemetry) telemetry->Record(*app.GetActiveScene());
    }
    return 0;
}

int RunPrefs(const Options& options) {
    auto prefs = qd::Preferences::OpenFile(ProfileDir(options) / qd::Preferences::FileName);
    return qd::RunPrefsCommand(*prefs, options.prefsWords, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quadrift, a first-person-view drone flight simulator"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window, as fast as the machine allows");
    cli.add_option("--map", options.map, "Map to fly (default Field)");
    cli.add_flag("--list-maps", options.listMaps, "Print the names of the maps, one a line");
    cli.add_option("--seconds", options.seconds, "Game seconds to run before exiting")->check(CLI::PositiveNumber);
    cli.add_option("--fps", options.fps, "Frames per second of game time")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--profile", options.profile, "Folder of the player profile (preferences, analytics)");
    cli.add_option("--input", options.input, "CSV of scripted stick deflections: t,pitch,roll,throttle,yaw");
    cli.add_option("--telemetry", options.telemetry, "CSV to write one row per frame of the drone's state into");
    cli.add_option("--content", options.content, "Folder of the game's content (maps, translations, drone)");
    cli.add_option("--language", options.language, "Language to show, as a locale (en, id, pt, ru...)");
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_flag("--dev", options.dev, "Developer keys, among them B to clear every preference");
    cli.add_flag("--verbose", options.verbose, "Print the engine log to standard error");
    CLI::App* prefs = cli.add_subcommand("prefs", "Read or change stored preferences: list | get KEY | set KEY int|float|text VALUE | clear");
    prefs->add_option("--profile", options.profile, "Folder of the player profile");
    prefs->add_option("words", options.prefsWords, "list | get KEY | set KEY KIND VALUE | clear")->required();
    prefs->prefix_command(false);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return kUsageError;
    }
    try {
        if (prefs->parsed()) return RunPrefs(options);
        return RunGame(options);
    } catch (const qd::StoreError& e) {
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return 1;
    } catch (const std::runtime_error& e) {
        // Content errors name the file and the fault already.
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return kUsageError;
    }
}
