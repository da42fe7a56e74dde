#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"
#include "replay/ReplayShelf.h"

namespace fs = std::filesystem;

using qd::Quaternion;
using qd::Replay;
using qd::ReplayEvent;
using qd::ReplayFile;
using qd::ReplayPose;
using qd::Vector3;

namespace {

// A battle's worth of everything the file holds: frames that go far and fast, two other drones
// seen now and then, every kind of event.
Replay Battle() {
    Replay r;
    r.map = "Canyon";
    r.drone = "Racing";
    r.date = "2027-01-02 18:30:00";
    r.drones = {"Bot 2", "Bot 3"};
    for (int i = 1; i <= 600; ++i) {
        qd::ReplayFrame f;
        f.timeUs = i * 16667;
        f.sticks = {static_cast<std::int8_t>(i % 255 - 127), -127, 127, 0};
        f.flags = static_cast<std::uint8_t>(i % 16);
        f.speed = 0.05f * static_cast<float>(i);
        f.pose = ReplayPose::Of({static_cast<float>(i) * 3.7f - 900.0f, 40.0f + std::sin(static_cast<float>(i)), -1e5f},
                                Quaternion::Euler(static_cast<float>(i), static_cast<float>(i * 7), -30.0f));
        r.frames.push_back(f);
        if (i % 4 == 0)
            for (std::uint16_t d : {std::uint16_t{0}, std::uint16_t{1}})
                r.samples.push_back({f.timeUs, d, ReplayPose::Of({static_cast<float>(d), 2.0f, 3.0f}, {})});
    }
    r.events = {{20000, ReplayEvent::Kind::BattleStart, 0, 0},   {500000, ReplayEvent::Kind::Hit, 1, 750},
                {600000, ReplayEvent::Kind::Hit, -1, 0},         {700000, ReplayEvent::Kind::Crash, 0, 0},
                {800000, ReplayEvent::Kind::Gate, 3, 12345},     {900000, ReplayEvent::Kind::Lap, 1, 41200},
                {9000000, ReplayEvent::Kind::BattleResult, 2, 0}};
    r.lengthUs = r.frames.back().timeUs;
    return r;
}

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay battle = Battle();
    const std::vector<std::uint8_t> bytes = ReplayFile::Encode(battle);
    EXPECT_EQ(ReplayFile::Decode(bytes), battle);
    // Every byte counts: none cut off, none damaged, goes unnoticed.
    for (std::size_t n = 0; n < bytes.size(); n += 37) {
        EXPECT_THROW(ReplayFile::Decode(std::span(bytes).first(n)), qd::ReplayError) << n;
        auto damaged = bytes;
        damaged[n] ^= 0x01;
        EXPECT_THROW(ReplayFile::Decode(damaged), qd::ReplayError) << n;
    }
}

// Positions to the millimetre (within the map's few kilometres), rotations to a hundredth of a degree, whichever component of
// the rotation is largest and whatever its sign.
TEST(ReplayFile, PosesKeepTheirQuantisation) {
    const std::vector<Vector3> places{{0, 0, 0}, {0.0004f, -0.0006f, 1.2345f}, {-1999.9f, 500.25f, 7000.0f}};
    const std::vector<Quaternion> turns{Quaternion::Identity(),        {0, 0, 0, -1},
                                        Quaternion::Euler(10, 350, 5), Quaternion::Euler(179, 0, 0),
                                        Quaternion::Euler(0, 180, 90), Quaternion::Euler(-89.9f, 45, 180)};
    for (const Vector3& p : places) {
        for (const Quaternion& q : turns) {
            const ReplayPose pose = ReplayPose::Of(p, q);
            EXPECT_LE(Vector3::Distance(pose.Position(), p), 0.0009f);
            EXPECT_LE(Quaternion::Angle(pose.Rotation(), q), 0.01f);
            // Quantised once, it stays put.
            EXPECT_EQ(ReplayPose::Of(pose.Position(), pose.Rotation()), pose);
        }
    }
}

// The folder keeps the newest twenty flights and every one kept, however many come.
TEST(ReplayShelf, KeepsTheNewestTwentyAndEveryKeptOne) {
    qd::testing::TempFolder dir("quadrift-shelf");
    qd::ReplayShelf shelf;
    shelf.SetFolder(dir.Path() / "replays");
    auto flight = std::make_shared<Replay>(Battle());
    for (int i = 0; i < 26; ++i) {
        shelf.keepNext = i == 2 || i == 3;
        char at[32];
        std::snprintf(at, sizeof at, "20270102-1200%02d", i);
        shelf.Shelve(flight, at);
        ASSERT_FALSE(shelf.lastFile.empty());
    }
    const auto listed = shelf.List();
    ASSERT_EQ(listed.size(), 22u);
    EXPECT_EQ(listed.front().file.filename().string(), "20270102-120025-Canyon.qdreplay");
    int kept = 0;
    for (const auto& e : listed) kept += e.kept ? 1 : 0;
    EXPECT_EQ(kept, 2);
    EXPECT_TRUE(fs::exists(dir.Path() / "replays" / "20270102-120002-Canyon-kept.qdreplay"));
    EXPECT_FALSE(fs::exists(dir.Path() / "replays" / "20270102-120005-Canyon.qdreplay"));
    EXPECT_TRUE(fs::exists(dir.Path() / "replays" / "20270102-120006-Canyon.qdreplay"));
    // Unkept again, a kept one is the oldest of the rest and goes with the next flight.
    fs::path now;
    ASSERT_TRUE(qd::ReplayShelf::SetKept(dir.Path() / "replays" / "20270102-120002-Canyon-kept.qdreplay", false, &now));
    EXPECT_EQ(now.filename().string(), "20270102-120002-Canyon.qdreplay");
    shelf.Shelve(flight, "20270102-120100");
    EXPECT_FALSE(fs::exists(now));
    EXPECT_EQ(ReplayFile::Read(shelf.lastFile), *flight);

    // Two flights begun in the same second: the later one is listed first.
    shelf.Shelve(flight, "20270102-120200");
    shelf.Shelve(flight, "20270102-120200");
    const auto again = shelf.List();
    EXPECT_EQ(again[0].file.filename().string(), "20270102-120200.02-Canyon.qdreplay");
    EXPECT_EQ(again[1].file.filename().string(), "20270102-120200-Canyon.qdreplay");
}
