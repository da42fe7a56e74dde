#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <algorithm>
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

namespace {

// A race's standings and results as the file keeps them.
Replay Race() {
    Replay r = Battle();
    r.pilots = {"Racer 1", "Racer 2", "Racer 3"};
    using K = ReplayEvent::Kind;
    r.events = {{100000, K::RaceStart, 3, 3},      {100000, K::RaceOrder, 3, 3},      {100000, K::RaceLap, 1, 0},
                {100000, K::RaceGap, -1, 0},       {800000, K::RaceOrder, 1, 3},      {800000, K::RaceGap, 0, 0},
                {900000, K::RaceLap, 2, 0},        {9000000, K::RaceOver, 3, 0},      {9000000, K::RaceResult, 1, 2510},
                {9000000, K::RaceBestLap, 1, 790}, {9000000, K::RaceResult, 0, 2733}, {9000000, K::RaceResult, 2, -1}};
    return r;
}

std::vector<std::uint8_t> Sealed(const Replay& r) { return ReplayFile::Encode(r); }

std::string Fault(const std::vector<std::uint8_t>& bytes) {
    try {
        ReplayFile::Decode(bytes);
    } catch (const qd::ReplayError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(ReplayFile, ARaceReadsBackTheSame) {
    const Replay race = Race();
    EXPECT_EQ(ReplayFile::Decode(Sealed(race)), race);
}

// A race's record that no race could have shown is refused with its fault, whole and sealed as
// it is: the checksum guards against damage, not against a file made to look whole.
TEST(ReplayFile, ADamagedRaceRecordIsRefused) {
    using K = ReplayEvent::Kind;
    struct Case {
        const char* what;
        ReplayEvent event;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"a result of a pilot not listed", {9000000, K::RaceResult, 3, 2510}, "names a pilot the file does not list"},
        {"a result of a negative pilot", {9000000, K::RaceResult, -1, 2510}, "names a pilot the file does not list"},
        {"a best lap of a pilot not listed", {9000000, K::RaceBestLap, 7, 790}, "names a pilot the file does not list"},
        {"a best lap with no time", {9000000, K::RaceBestLap, 0, -1}, "a race's time is out of range"},
        {"a time before the start", {9000000, K::RaceResult, 0, -5}, "a race's time is out of range"},
        {"more results than pilots", {9000000, K::RaceOver, 4, 0}, "a race's results are damaged"},
        {"a race of no laps", {100000, K::RaceStart, 0, 3}, "a race's start is damaged"},
        {"a negative place", {100000, K::RaceOrder, -1, 3}, "a race's order is damaged"},
        {"lap zero", {100000, K::RaceLap, 0, 0}, "a race's lap is damaged"},
        {"a negative gap", {100000, K::RaceGap, -7, 0}, "a race's gap is damaged"},
    };
    for (const Case& c : cases) {
        Replay r = Race();
        r.events.push_back(c.event);
        std::stable_sort(r.events.begin(), r.events.end(),
                         [](const ReplayEvent& a, const ReplayEvent& b) { return a.timeUs < b.timeUs; });
        EXPECT_NE(Fault(Sealed(r)).find(c.fault), std::string::npos) << c.what << ": " << Fault(Sealed(r));
    }
}

// The first files, before races were recorded, list no pilots: they are read as they were,
// and one that holds a race's event is no file of that version.
TEST(ReplayFile, AFileOfTheFirstVersionIsStillRead) {
    const Replay battle = Battle();
    std::vector<std::uint8_t> bytes = Sealed(battle);
    // The pilots' count, the two bytes after the drones' names, is what version 1 has not.
    std::size_t at = 8 + 2 + 8;
    for (const std::string* name : {&battle.map, &battle.drone, &battle.date}) at += 1 + name->size();
    at += 8 + 2;
    for (const std::string& name : battle.drones) at += 1 + name.size();
    ASSERT_EQ(bytes[at], 0);
    ASSERT_EQ(bytes[at + 1], 0);
    auto first = [](std::vector<std::uint8_t> b, std::size_t pilotsAt) {
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(pilotsAt),
                b.begin() + static_cast<std::ptrdiff_t>(pilotsAt) + 2);
        b[8] = 1;
        b[9] = 0;
        ReplayFile::Seal(b);
        return b;
    };
    EXPECT_EQ(ReplayFile::Decode(first(bytes, at)), battle);

    Replay raced = battle;
    raced.events.push_back({raced.lengthUs, ReplayEvent::Kind::RaceStart, 3, 4});
    EXPECT_NE(Fault(first(Sealed(raced), at)).find("an event of an unknown kind"), std::string::npos);
}
