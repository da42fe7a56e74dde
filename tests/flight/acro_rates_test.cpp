#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/Preferences.h"
#include "profile/AcroRates.h"
#include "profile/FlightSettings.h"
#include "profile/PrefKeys.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using qd::AcroRates;
using qd::AxisRates;
using qd::testing::Quadrift;
using qd::testing::RunResult;
namespace K = qd::PrefKeys;

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(AcroRatesCurve, CentreSlopeFullStickMaximumAndTheShapeBetween) {
    struct Case {
        AxisRates rates;
        float stick;
        float degrees;
    };
    const Case cases[] = {
        {{200, 670, 0.0f}, 1.0f, 670.0f},  // full stick is the maximum, whatever the expo
        {{200, 670, 0.54f}, 1.0f, 670.0f},         {{200, 670, 1.0f}, -1.0f, -670.0f},  // mirrored
        {{200, 600, 0.0f}, 0.5f, 100.0f + 100.0f},                                      // 200 * 0.5 + 400 * 0.25
        {{200, 600, 1.0f}, 0.5f, 100.0f + 6.25f},                                       // 400 * 0.25 * 0.0625
        {{150, 400, 0.3f}, -0.5f, -119.921875f},  // 75 + 250 * 0.25 * (0.7 + 0.3 * 0.0625)
        {{716.2f, 716.2f, 0.0f}, 0.5f, 358.1f},   // no expo part: straight in the stick
        {{500, 300, 0.5f}, 0.5f, 250.0f},         // a maximum under the centre counts as equal
        {{500, 300, 0.5f}, 1.0f, 500.0f},          {{200, 600, 0.0f}, 3.0f, 600.0f},  // a stick past its end is its end
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.rates.DegreesPerSecond(c.stick), c.degrees, 1e-3)
            << c.rates.centre << "/" << c.rates.max << "/" << c.rates.expo << " at " << c.stick;
    // The centre sensitivity is the slope at centre: a tiny stick moves at it, expo or not.
    const AxisRates soft{120, 900, 0.8f};
    EXPECT_NEAR(soft.DegreesPerSecond(0.001f) / 0.001f, 120.0, 1.0);
}

TEST(AcroRatesStore, NothingStoredFliesTheDronesOwnAndDamageFallsBackOrClamps) {
    auto prefs = qd::Preferences::InMemory();
    const AcroRates fresh = AcroRates::Read(*prefs);
    EXPECT_FALSE(fresh.pilots);
    // The drone's own strengths, straight: 12.5 and 8.7 rad/s at full stick.
    EXPECT_NEAR(fresh.Of(AcroRates::Roll).max * kRadiansPerDegree, 12.5, 1e-3);
    EXPECT_NEAR(fresh.Of(AcroRates::Yaw).centre * kRadiansPerDegree, 8.7, 1e-3);

    prefs->SetInt(K::AcroRates, 1);
    prefs->SetFloat(K::AcroPitchCentre, std::numeric_limits<float>::quiet_NaN());
    prefs->SetFloat(K::AcroPitchMax, 1e9f);
    prefs->SetFloat(K::AcroPitchExpo, -4.0f);
    prefs->SetString(K::AcroRollMax, "fast");
    prefs->SetFloat(K::AcroYawExpo, std::numeric_limits<float>::infinity());
    const AcroRates damaged = qd::FlightSettings::Read(*prefs).acroRates;
    EXPECT_TRUE(damaged.pilots);
    EXPECT_FLOAT_EQ(damaged.Of(AcroRates::Pitch).centre, fresh.Of(AcroRates::Pitch).centre);
    EXPECT_FLOAT_EQ(damaged.Of(AcroRates::Pitch).max, 1800.0f);
    EXPECT_FLOAT_EQ(damaged.Of(AcroRates::Pitch).expo, 0.0f);
    // A text where a number belongs reads as 0: the slowest rate offered, never none.
    EXPECT_FLOAT_EQ(damaged.Of(AcroRates::Roll).max, 100.0f);
    EXPECT_FLOAT_EQ(damaged.Of(AcroRates::Yaw).expo, fresh.Of(AcroRates::Yaw).expo);

    // Only 1 switches the pilot's rates on.
    for (int stored : {-1, 0, 2}) {
        prefs->SetInt(K::AcroRates, stored);
        EXPECT_FALSE(AcroRates::Read(*prefs).pilots) << stored;
    }
}

TEST(AcroRatesStore, EveryPresetIsStoredAsItIsAndSwitchesThePilotsRatesOn) {
    for (AcroRates::Preset preset :
         {AcroRates::Preset::Beginner, AcroRates::Preset::Freestyle, AcroRates::Preset::Race}) {
        auto prefs = qd::Preferences::InMemory();
        const AcroRates chosen = AcroRates::FromPreset(preset);
        AcroRates::Store(*prefs, chosen);
        const AcroRates read = AcroRates::Read(*prefs);
        EXPECT_TRUE(read.pilots);
        for (std::size_t i = 0; i < 3; ++i) {
            // Inside the ranges, so nothing was clamped on the way.
            EXPECT_EQ(read.axes[i].centre, chosen.axes[i].centre) << static_cast<int>(preset) << " axis " << i;
            EXPECT_EQ(read.axes[i].max, chosen.axes[i].max) << static_cast<int>(preset) << " axis " << i;
            EXPECT_EQ(read.axes[i].expo, chosen.axes[i].expo) << static_cast<int>(preset) << " axis " << i;
            EXPECT_GE(read.axes[i].max, read.axes[i].centre);
        }
        AcroRates::StoreDronesOwn(*prefs);
        EXPECT_FALSE(AcroRates::Read(*prefs).pilots);
    }
}

class AcroRatesFlight : public ::testing::Test {
protected:
    std::string Profile(const char* name) const { return "--profile " + (dir / name).string(); }
    void Set(const char* profile, const std::string& keyKindValue) {
        const RunResult run = Quadrift("prefs " + Profile(profile) + " set " + keyKindValue);
        ASSERT_EQ(run.code, 0) << run.out;
    }
    RunResult Fly(const char* profile, const fs::path& script, const fs::path& telemetry, double seconds) {
        return Quadrift("--headless --drone Acro --seconds " + std::to_string(seconds) + " " + Profile(profile) +
                        " --input " + script.string() + " --telemetry " + telemetry.string());
    }

    qd::testing::TempFolder folder{"quadrift-rates"};
    const fs::path& dir = folder.Path();
};

// Arm, climb, then one axis at a time: full roll right, half pitch forward, full yaw right, then
// half yaw. Each is held 0.3 s, long enough for the rate to settle under the angular drag.
TEST_F(AcroRatesFlight, FullStickReachesTheMaximumRateAndHalfStickTheCurvesValue) {
    for (const char* kv :
         {"AcroRates int 1", "AcroRollCentre float 200", "AcroRollMax float 600", "AcroRollExpo float 0.5",
          "AcroPitchCentre float 100", "AcroPitchMax float 900", "AcroPitchExpo float 0", "AcroYawCentre float 150",
          "AcroYawMax float 400", "AcroYawExpo float 0.3"})
        Set("pilot", kv);
    const fs::path script = dir / "rates.csv";
    std::ofstream(script) << "t,pitch,roll,throttle,yaw\n0,0,0,-1,0\n0.5,0,0,1,0\n2.0,0,0,0.6,0\n2.5,0,1,0.6,0\n"
                             "2.8,0,0,0.6,0\n3.2,0.5,0,0.6,0\n3.5,0,0,0.6,0\n3.9,0,0,0.6,1\n4.2,0,0,0.6,0.5\n"
                             "4.5,0,0,0.6,0\n";
    const RunResult run = Fly("pilot", script, dir / "t.csv", 5);
    ASSERT_EQ(run.code, 0) << run.out;

    std::ifstream in(dir / "t.csv");
    std::string line;
    std::getline(in, line);
    ASSERT_NE(line.find(",wx,wy,wz,"), std::string::npos) << line;
    struct Window {
        double from, to;
        int column;      // of wx, wy, wz: pitch, yaw, roll in the body's axes
        double degrees;  // the rate the curve gives
    };
    const Window windows[] = {
        {2.72, 2.8, 2, -600.0},                                        // roll right turns about -z
        {3.42, 3.5, 0, 100 * 0.5 + 800 * 0.25},                        // pitch, no expo
        {4.12, 4.2, 1, 400.0},                                         // yaw
        {4.42, 4.5, 1, 150 * 0.5 + 250 * 0.25 * (0.7 + 0.3 * 0.0625)}  // yaw, expo 0.3
    };
    int checked[std::size(windows)] = {};
    while (std::getline(in, line)) {
        std::vector<double> f;
        std::stringstream l(line);
        for (std::string field; std::getline(l, field, ',');) {
            try {
                f.push_back(std::stod(field));
            } catch (const std::exception&) {
                f.push_back(0.0);  // the labels
            }
        }
        ASSERT_GE(f.size(), 19u);
        for (std::size_t i = 0; i < std::size(windows); ++i) {
            const Window& w = windows[i];
            if (f[0] <= w.from || f[0] > w.to) continue;
            EXPECT_NEAR(f[16 + static_cast<std::size_t>(w.column)], w.degrees * kRadiansPerDegree,
                        0.01 * std::fabs(w.degrees * kRadiansPerDegree))
                << "t " << f[0];
            ++checked[i];
        }
    }
    for (int n : checked) EXPECT_GE(n, 4);
}

// The stored values stay when the pilot goes back to the drone's own response, which then flies
// exactly as a profile that never set a rate.
TEST_F(AcroRatesFlight, TheDronesOwnResponseFliesAsIfNoRateWereEverSet) {
    Set("own", "AcroRollMax float 300");
    Set("own", "AcroRollCentre float 300");
    Set("own", "AcroRates int -1");
    const fs::path script = dir / "roll.csv";
    std::ofstream(script)
        << "t,pitch,roll,throttle,yaw\n0,0,0,-1,0\n0.5,0,0,1,0\n2.0,0.3,0.5,0.6,-0.4\n2.6,0,0,0.6,0\n";
    ASSERT_EQ(Fly("own", script, dir / "own.csv", 3).code, 0);
    ASSERT_EQ(Fly("fresh", script, dir / "fresh.csv", 3).code, 0);
    const std::string own = ReadFile(dir / "own.csv");
    EXPECT_GT(own.size(), 1000u);
    EXPECT_EQ(own, ReadFile(dir / "fresh.csv"));
}
