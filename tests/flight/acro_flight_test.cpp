#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/runner/Telemetry.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

// The acro template's values that the flight below checks against (content/drones/acro_drone.json).
constexpr double kPropellerForce = 12.0;  // N at full throttle
constexpr double kRollRate = 12.5;        // rad/s at full stick
constexpr double kMaxAngularDrag = 25.0, kMinAngularDrag = 6.0;
constexpr double kMaxSpeed = 150.0, kMinDrag = 0.05, kMaxDrag = 1.75;  // km/h; the curve is the square

struct Row {
    double t, vx, vy, vz, ex, ez, thrust, wx, wy, wz, angularDrag, drag, motor, p[4];
    double Speed() const { return std::sqrt(vx * vx + vy * vy + vz * vz); }
    double Spin() const { return std::sqrt(wx * wx + wy * wy + wz * wz); }
};

double Level(double euler) { return std::min(euler, 360.0 - euler); }

class AcroFlight : public ::testing::Test {
protected:
    std::string Profile() const { return "--profile " + (dir / "profile").string(); }

    // Columns by header name; the labels are text and left out.
    std::vector<Row> Read(const fs::path& file, std::string& header) {
        std::ifstream in(file);
        std::getline(in, header);
        std::vector<std::string> names;
        std::stringstream h(header);
        for (std::string name; std::getline(h, name, ',');) names.push_back(name);
        auto at = [&](const std::vector<std::string>& fields, const std::string& name) {
            const auto i = std::find(names.begin(), names.end(), name) - names.begin();
            return std::stod(fields.at(static_cast<std::size_t>(i)));
        };
        std::vector<Row> rows;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::stringstream l(line);
            for (std::string f; std::getline(l, f, ',');) fields.push_back(f);
            if (fields.size() < names.size()) fields.resize(names.size(), "0");
            Row r{};
            r.t = at(fields, "t");
            r.vx = at(fields, "vx"), r.vy = at(fields, "vy"), r.vz = at(fields, "vz");
            r.ex = at(fields, "ex"), r.ez = at(fields, "ez");
            r.thrust = at(fields, "thrust");
            r.wx = at(fields, "wx"), r.wy = at(fields, "wy"), r.wz = at(fields, "wz");
            r.angularDrag = at(fields, "angularDrag"), r.drag = at(fields, "drag"), r.motor = at(fields, "motor");
            for (int i = 0; i < 4; ++i) r.p[i] = at(fields, "p" + std::to_string(i));
            rows.push_back(r);
        }
        return rows;
    }

    qd::testing::TempFolder folder{"quadrift-acro"};
    const fs::path& dir = folder.Path();
};

}  // namespace

// A scripted flight through the on-screen sticks: arm, climb at full throttle, ease off, roll
// right for 0.3 s, let go.
TEST_F(AcroFlight, HeadlessFlightShowsThrustSharesRatesAndDrags) {
    const fs::path script = dir / "acro.csv";
    std::ofstream(script)
        << "t,pitch,roll,throttle,yaw\n0,0,0,-1,0\n0.5,0,0,1,0\n2.0,0,0,0.6,0\n2.5,0,1,0.6,0\n2.8,0,0,0.6,0\n";
    const RunResult run = Quadrift("--headless --drone Acro --seconds 4.5 " + Profile() + " --input " +
                                   script.string() + " --telemetry " + (dir / "t.csv").string());
    ASSERT_EQ(run.code, 0) << run.out;
    std::string header;
    const std::vector<Row> rows = Read(dir / "t.csv", header);
    EXPECT_EQ(header, std::string(qd::Telemetry::kHeader) + "," + qd::Telemetry::kAcroColumns);
    ASSERT_EQ(rows.size(), 270u);

    double fastest = 0.0;
    for (const Row& r : rows) {
        // On the pad the motors are off and the drag is at its floor.
        if (r.t < 0.4) {
            EXPECT_EQ(r.thrust, 0.0) << r.t;
            EXPECT_NEAR(r.drag, kMinDrag, 1e-4) << r.t;
        }
        // Full throttle: four equal shares that lift the drone straight up without turning it.
        if (r.t > 0.7 && r.t < 2.0) {
            EXPECT_NEAR(r.motor, 1.0, 1e-4) << r.t;
            for (double p : r.p) EXPECT_NEAR(p, kPropellerForce, 1e-3) << r.t;
            EXPECT_NEAR(r.thrust, 4 * kPropellerForce, 1e-2) << r.t;
            EXPECT_LT(r.Spin(), 0.05) << r.t;
            EXPECT_LT(Level(r.ex) + Level(r.ez), 0.5) << r.t;
        }
        // Full right roll: the rate settles at the template's rate under the high angular drag.
        if (r.t > 2.65 && r.t < 2.8) {
            EXPECT_NEAR(r.wz, -kRollRate, 0.02 * kRollRate) << r.t;
            EXPECT_EQ(r.angularDrag, kMaxAngularDrag) << r.t;
        }
        // Sticks centred again: the spin stops at once and the angular drag eases off.
        if (r.t > 3.0) {
            EXPECT_LT(r.Spin(), 0.5) << r.t;
            EXPECT_GT(r.angularDrag, kMinAngularDrag) << r.t;
            EXPECT_LT(r.angularDrag, kMaxAngularDrag) << r.t;
        }
        // The linear drag follows the speed curve, bounded. The row's speed is a physics step
        // later than the one the drag was set from, hence the margin.
        const double share = r.Speed() * 3.6 / kMaxSpeed;
        const double expected = std::clamp(std::min(share, 1.0) * std::min(share, 1.0) * kMaxDrag, kMinDrag, kMaxDrag);
        EXPECT_NEAR(r.drag, expected, 0.1) << r.t;
        fastest = std::max(fastest, r.Speed());
    }
    // It climbed hard, fast enough for the drag to matter, and the drag decayed after the roll.
    const auto at = [&](double t) {
        return *std::find_if(rows.begin(), rows.end(), [t](const Row& r) { return r.t >= t; });
    };
    EXPECT_GT(at(1.0).vy, 10.0);
    EXPECT_GT(fastest, 25.0);
    EXPECT_GT(at(3.0).angularDrag, at(4.0).angularDrag);
    EXPECT_LT(at(4.4).angularDrag, 10.0);

    // The choice is kept for the next runs.
    EXPECT_EQ(Quadrift("prefs " + Profile() + " get Drone").out, "Acro\n");
}

TEST_F(AcroFlight, AnUnknownDroneIsABadOption) {
    const RunResult run = Quadrift("--headless --seconds 0.1 --drone Hovercraft " + Profile());
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("--drone"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Racing or Acro"), std::string::npos) << run.out;
}
