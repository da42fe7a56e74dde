// The game's one binary: the headless runner today, the window later.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/core/StreamLogSink.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreError.h"

namespace {

constexpr int kUsageError = 2;

struct Options {
    bool headless = false;
    double seconds = 10.0;
    double fps = 60.0;
    std::string profile;
    bool verbose = false;
};

int RunHeadless(const Options& options) {
    qd::AppConfig config;
    config.profileDir = options.profile.empty() ? qd::Preferences::DefaultFolder() : std::filesystem::path(options.profile);
    qd::App app(config);
    if (options.verbose) app.GetLog().AddSink(std::make_shared<qd::StreamLogSink>(stderr));
    app.RegisterScene("Empty", [](qd::Scene&) {});
    app.LoadScene("Empty");
    const float frame = static_cast<float>(1.0 / options.fps);
    const auto frames = static_cast<long long>(options.seconds * options.fps + 0.5);
    for (long long i = 0; i < frames; ++i) app.RunFrame(frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quadrift, a first-person-view drone flight simulator"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run the game without a window, as fast as the machine allows");
    cli.add_option("--seconds", options.seconds, "Game seconds to run before exiting")->check(CLI::PositiveNumber);
    cli.add_option("--fps", options.fps, "Frames per second of game time")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--profile", options.profile, "Folder of the player profile (preferences, analytics)");
    cli.add_flag("--verbose", options.verbose, "Print the engine log to standard error");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return kUsageError;
    }
    if (!options.headless) {
        std::fprintf(stderr, "quadrift: this build has no window yet; run with --headless\n");
        return kUsageError;
    }
    try {
        return RunHeadless(options);
    } catch (const qd::StoreError& e) {
        std::fprintf(stderr, "quadrift: %s\n", e.what());
        return 1;
    }
}
