/*
 * Checks the byte codec for messages in both directions and for stream batches: what is encoded
 * must decode to the same values, and damaged input must fail with one exact Fault. Many of the
 * bad inputs start as a properly encoded message with a byte or two changed, added or removed, so
 * a change to the wire layout also moves the offsets used here. The client cases form a table that
 * one loop runs through DecodeClientMessage, while the list and batch tests damage their own bytes
 * in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/net/StreamBatch.h"

namespace qd::msg {
namespace {

// Each call returns a fresh vector, so a test can damage single bytes without affecting another
// case. The ClientMessage or ServerMessage wrapper written at the call picks the overload.
std::vector<std::uint8_t> Bytes(const ClientMessage& m) {
    std::vector<std::uint8_t> out;
    Encode(m, out);
    return out;
}

std::vector<std::uint8_t> Bytes(const ServerMessage& m) {
    std::vector<std::uint8_t> out;
    Encode(m, out);
    return out;
}

TEST(Messages, EveryFieldSurvivesTheRoundTrip) {
    Joined joined{7,
                  "eu-1",
                  8,
                  false,
                  true,
                  200,
                  {{1, "u1", "Анна"}, {7, "u7", "Bob"}},
                  {{263, 1, "Racing Drone", {1, 2, 3, 0, 0, 0, 1}}}};
    Fault fault;
    const auto decoded = DecodeServerMessage(Bytes(ServerMessage{joined}), fault);
    ASSERT_TRUE(decoded) << FaultName(fault);
    const auto& j = std::get<Joined>(*decoded);
    EXPECT_EQ(j.actor, 7u);
    EXPECT_EQ(j.room, "eu-1");
    EXPECT_EQ(j.maxPlayers, 8);
    EXPECT_FALSE(j.isOpen);
    EXPECT_EQ(j.streamPhase, 200);
    ASSERT_EQ(j.players.size(), 2u);
    EXPECT_EQ(j.players[0].nickname, "Анна");
    EXPECT_EQ(j.players[1].userId, "u7");
    ASSERT_EQ(j.objects.size(), 1u);
    EXPECT_EQ(j.objects[0].templateName, "Racing Drone");
    // The pose was given as 1, 2, 3 and then the rotation, so py is the second number. 2 has an
    // exact float form, so no tolerance is needed.
    EXPECT_EQ(j.objects[0].pose.py, 2.0f);

    const auto hello =
        DecodeClientMessage(Bytes(ClientMessage{Hello{"app", "1", ServerType::MasterServer, "eu", ""}}), fault);
    ASSERT_TRUE(hello);
    EXPECT_EQ(std::get<Hello>(*hello).role, ServerType::MasterServer);
}

// Bytes a peer might send, each of which must be turned away for the reason given.
struct BadInput {
    const char* what;
    std::vector<std::uint8_t> bytes;
    Fault fault;
};

std::vector<BadInput> BadClientInputs() {
    auto hello = Bytes(ClientMessage{Hello{"app", "1", ServerType::NameServer, "", ""}});
    auto nick = Bytes(ClientMessage{SetNickname{"Ann"}});
    std::vector<BadInput> cases;
    cases.push_back({"empty", {}, Fault::Truncated});
    cases.push_back({"type only", {1}, Fault::Truncated});
    cases.push_back({"unknown type", {200, kProtocolVersion}, Fault::UnknownType});
    cases.push_back(
        {"a server's message", {static_cast<std::uint8_t>(Type::Welcome), kProtocolVersion}, Fault::UnknownType});
    auto wrongVersion = hello;
    // Byte 0 is the type and byte 1 the version, so only the version differs from a good message.
    wrongVersion[1] = kProtocolVersion + 1;
    cases.push_back({"wrong version", wrongVersion, Fault::WrongVersion});
    auto truncated = hello;
    truncated.pop_back();
    cases.push_back({"truncated", truncated, Fault::Truncated});
    auto trailing = hello;
    trailing.push_back(0);
    cases.push_back({"trailing bytes", trailing, Fault::TrailingBytes});
    // One byte over the limit. The size has to be judged before the content, or another fault
    // would be reported.
    cases.push_back({"oversized", std::vector<std::uint8_t>(kMaxOperationBytes + 1, 1), Fault::Oversized});
    auto badUtf8 = nick;
    // Bytes 0 to 2 are type, version and text length, so the text "Ann" starts at 3. 0xC3 needs a
    // continuation byte from 0x80 to 0xBF, and 'n' is not one.
    badUtf8[3] = 0xC3;  // a lead byte followed by plain ASCII
    cases.push_back({"not UTF-8", badUtf8, Fault::BadText});
    auto overlong = nick;
    // 0xC0 0x80 spells U+0000 in two bytes where one is enough, which UTF-8 forbids.
    overlong[3] = 0xC0;
    overlong[4] = 0x80;
    cases.push_back({"overlong UTF-8", overlong, Fault::BadText});
    // Written by hand with all 25 letters present and the length byte correct, so the character
    // limit is the one thing broken.
    std::vector<std::uint8_t> longNick = {static_cast<std::uint8_t>(Type::SetNickname), kProtocolVersion, 25};
    longNick.insert(longNick.end(), 25, 'a');
    cases.push_back({"nickname of 25 characters", longNick, Fault::BadText});
    cases.push_back(
        {"bool of 2", {static_cast<std::uint8_t>(Type::SetRoomFlags), kProtocolVersion, 2, 1}, Fault::BadValue});
    // The last eight bytes are a little-endian double, 0x7FF8000000000000, which is a NaN.
    std::vector<std::uint8_t> nan = {
        static_cast<std::uint8_t>(Type::Ping), kProtocolVersion, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
    cases.push_back({"NaN time", nan, Fault::BadValue});
    // Read the same way, the eight bytes after the 1 are 0x7FF0000000000000, positive infinity.
    std::vector<std::uint8_t> infiniteRace = {
        static_cast<std::uint8_t>(Type::RaceProgress), kProtocolVersion, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
    cases.push_back({"race progress at an infinite time", infiniteRace, Fault::BadValue});
    auto longRace = Bytes(ClientMessage{RaceProgress{2, 5.0}});
    longRace.push_back(0);
    cases.push_back({"race progress with a tail", longRace, Fault::TrailingBytes});
    return cases;
}

TEST(Messages, DecodersRejectWhatTheyCannotRead) {
    for (const auto& c : BadClientInputs()) {
        // Reset for each case, so a fault left by the case before cannot pass for this one.
        Fault fault = Fault::None;
        EXPECT_FALSE(DecodeClientMessage(c.bytes, fault)) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what << ": " << FaultName(fault);
    }
}

TEST(Messages, ListCountsMustMatchTheBytes) {
    // A region list that claims 100 entries but carries one.
    auto list = Bytes(ServerMessage{RegionList{{{"eu", "h:1"}}}});
    // Byte 2 holds the entry count, right after type and version.
    list[2] = 100;
    Fault fault;
    EXPECT_FALSE(DecodeServerMessage(list, fault));
    EXPECT_EQ(fault, Fault::BadCount);
    // A count that fits the bytes but is short of them.
    auto two = Bytes(ServerMessage{RegionList{{{"eu", "h:1"}, {"us", "h:2"}}}});
    // The first region decodes well and the second is left over, hence TrailingBytes and not
    // BadCount.
    two[2] = 1;
    EXPECT_FALSE(DecodeServerMessage(two, fault));
    EXPECT_EQ(fault, Fault::TrailingBytes);
}

TEST(Messages, NicknameLimitCountsCharactersNotBytes) {
    EXPECT_TRUE(IsValidNickname(std::string(24, 'a')));
    EXPECT_FALSE(IsValidNickname(std::string(25, 'a')));
    std::string cyrillic;
    // Each letter takes two bytes in UTF-8, so the 24 characters are 48 bytes; a limit on bytes
    // would refuse them.
    for (int i = 0; i < 24; ++i) cyrillic += "Ж";
    EXPECT_TRUE(IsValidNickname(cyrillic));
    EXPECT_FALSE(IsValidNickname(""));
    EXPECT_FALSE(IsValidNickname("\xED\xA0\x80"));  // a lone surrogate
}

TEST(StreamBatch, RelayKeepsTimesAndValues) {
    std::vector<std::uint8_t> batch;
    BeginStreamRelay(batch, 100000);
    const std::vector<std::uint8_t> values(32, 9);
    AppendStreamRelay(batch, 257, 100020, values);
    // This time lies 10 ms before the base, so the stored offset has to be signed.
    AppendStreamRelay(batch, 513, 99990, values);
    AppendStreamRelay(batch, 769, 100500, values);  // too far from the base for one byte
    std::vector<StreamRecord> records;
    Fault fault;
    ASSERT_TRUE(DecodeStreamRelay(batch, records, fault)) << FaultName(fault);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].timeMs, 100020u);
    EXPECT_EQ(records[1].timeMs, 99990u);
    EXPECT_EQ(records[2].timeMs, 100500u);
    EXPECT_EQ(records[2].objectId, 769u);
    EXPECT_EQ(records[0].values.size(), 32u);
    // A drone's 32 bytes take 36 with their id, time and length.
    EXPECT_EQ(batch.size(), kStreamRelayHeader + 36 + 36 + 40);
}

TEST(StreamBatch, RejectsBrokenBatches) {
    std::vector<std::uint8_t> batch;
    BeginStreamWrites(batch);
    const std::vector<std::uint8_t> values(32, 1);
    AppendStreamWrite(batch, 257, 5, values);
    std::vector<StreamRecord> records;
    Fault fault;
    ASSERT_TRUE(DecodeStreamWrites(batch, records, fault));

    auto cut = batch;
    cut.pop_back();
    EXPECT_FALSE(DecodeStreamWrites(cut, records, fault));
    EXPECT_EQ(fault, Fault::Truncated);
    // The good decode above filled this same vector, so a failed decode must also clear what it
    // held.
    EXPECT_TRUE(records.empty());

    auto lying = batch;
    lying[2] = 40;  // 40 records cannot fit in what follows
    EXPECT_FALSE(DecodeStreamWrites(lying, records, fault));
    EXPECT_EQ(fault, Fault::BadCount);

    auto relay = batch;
    // Only the type byte changes, so the write decoder must refuse a relay batch by its type
    // alone.
    relay[0] = static_cast<std::uint8_t>(Type::StreamRelay);
    EXPECT_FALSE(DecodeStreamWrites(relay, records, fault));
    EXPECT_EQ(fault, Fault::UnknownType);

    EXPECT_FALSE(DecodeStreamWrites(std::vector<std::uint8_t>(kMaxStreamBatchBytes + 1, 0), records, fault));
    EXPECT_EQ(fault, Fault::Oversized);
}

}  // namespace
}  // namespace qd::msg
