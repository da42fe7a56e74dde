/*
 * Checks how the game reads its service settings, both by calling LoadServiceSettings directly and
 * by starting the whole game with command-line options. The loader tests write small JSON files
 * into a temporary folder and compare the ContentError text word for word. The option test runs
 * the game headless and judges it by its exit code and the number of lines it prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "content/ContentError.h"
#include "content/GameContent.h"
#include "content/ServiceSettingsFile.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace qd::testing {
namespace {

TEST(ServiceSettings, TheShippedFileNamesNoServerSoTheGameRunsItsOwn) {
    const ServiceSettings s = LoadServiceSettings(DefaultContentDir() / "service.json");
    EXPECT_EQ(s.appId, "quadrift-desktop");
    EXPECT_EQ(s.region, "eu");
    EXPECT_EQ(s.serverAddress, "");
}

TEST(ServiceSettings, ABadFileIsNamedWithItsFault) {
    const TempFolder dir("quadrift-service");
    const std::string file = (dir.Path() / "service.json").string();
    struct Case {
        const char* text;
        std::string fault;
    };
    const Case cases[] = {
        {R"({"appId": "a", "region": "eu", "server": "", "port": 1})",
         "port: unknown key (known here: appId, region, server)"},
        {R"({"appId": "a", "region": "eu"})", "server: missing"},
        {R"({"appId": "", "region": "eu", "server": ""})", "appId: expected a text of 1 to 64 bytes"},
        {R"({"appId": "a", "region": "mars", "server": ""})",
         "region: unknown region \"mars\" (the regions are asia, au, cae, eu, in, jp, ru, rue, sa, kr, us, usw)"},
        {R"({"appId": "a", "region": "eu", "server": "rooms.example.org"})",
         "server: expected HOST:PORT, not \"rooms.example.org\""},
        {R"({"appId": "a", "region": "eu", "server": 7770})", "server: expected a text"},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. Opening it truncates, so no case sees the text of
        // the one before.
        std::ofstream(file) << c.text;
        try {
            LoadServiceSettings(file);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            // The message is the path, then the key at fault, then the reason; a fault of the
            // whole document, such as an array at the top, names no key.
            EXPECT_EQ(std::string(e.what()), file + ": " + c.fault);
        }
    }
    // An empty region loads, while an unknown name such as mars is refused above.
    std::ofstream(file) << R"({"appId": "a", "region": "", "server": "10.0.0.5:7770"})";
    EXPECT_EQ(LoadServiceSettings(file).serverAddress, "10.0.0.5:7770");
}

TEST(ServiceSettings, TheServerAndRegionOptionsAreCheckedAndTheRegionScreenRunsHeadless) {
    const TempFolder dir("quadrift-service-options");
    const std::string profile = " --profile " + (dir.Path() / "profile").string();
    // Port 99999 is past 65535, the highest there is, and --region-stats is refused beside --map
    // though it runs by itself below.
    for (const char* options :
         {"--server nowhere", "--server host:99999", "--region mars", "--region-stats --map Field"}) {
        const RunResult run = Quadrift(std::string("--headless --seconds 1 ") + options + profile);
        EXPECT_EQ(run.code, 2) << options;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << options << ": " << run.out;
    }
    for (const char* options : {"--region-stats", "--server 127.0.0.1:7770 --region jp"}) {
        const RunResult run = Quadrift(std::string("--headless --seconds 1 ") + options + profile);
        EXPECT_EQ(run.code, 0) << options << ": " << run.out;
    }
}

}  // namespace
}  // namespace qd::testing
