/*
 * Checks the wire format of client and server messages against recorded bytes, and the rule that
 * dispatch needs a handler for each message type. Two tables pair a message with its hex text and
 * feed all the tests: messages are encoded and compared with the text, and the text is decoded and
 * compared with the message. One test makes sure that each alternative of both variants has a
 * sample, since the others see only what the tables hold. The handler rule is checked at compile
 * time, and the routing of messages at run time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/net/Messages.h"

namespace qd::msg {
namespace {

// Goes out as seven little-endian floats in this order, 28 bytes: 1.5 is 0000c03f, -2 is 000000c0.
// Floats are sent bit for bit, so even 0.7071068 reads back equal.
const Pose kPose{1.5f, -2.0f, 300.25f, 0.0f, 0.7071068f, 0.0f, 0.7071068f};
// Sent as sixteen raw bytes with no length in front. The values include 0x00 and both sides of
// 0x7F, so code that stops at a zero or treats bytes as signed would show up.
const SeatToken kToken{
    {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0xA5, 0x5A}};
// Ids are sent seven bits at a time, lowest first, with the top bit set on every byte but the
// last. This one needs five bytes, ffffffff0f, while 257 is 8102: 1 plus 2 * 128.
constexpr std::uint32_t kLargestId = std::numeric_limits<std::uint32_t>::max();

// Every message of the protocol with the bytes it is sent as: what protocol version 2 has sent
// since it was made. Every game build out there reads and writes exactly these, so they change
// only with the protocol's version.
template <typename Message>
struct Sample {
    // Names the row in failure messages; it takes no part in the comparison.
    const char* what;
    Message message;
    // Lower case, two digits a byte, no separators, because it is compared as text with what Hex
    // returns. The first byte is the message type, the second the protocol version, 02.
    const char* hex;
};

const std::vector<Sample<ClientMessage>>& ClientSamples() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Strings carry their length in bytes, not letters: the four Cyrillic letters of the
    // nickname row have length 08. In the first row, 08 and eight bytes spell the app name, 0131
    // is "1", 01 the server type, 026575 is "eu" and the closing 00 an empty user id.
    static const std::vector<Sample<ClientMessage>> samples = {
        {"hello to a master server", Hello{"quadrift", "1", ServerType::MasterServer, "eu", ""},
         "010208717561647269667401310102657500"},
        {"hello of a known user to a game server", Hello{"app", "1", ServerType::GameServer, "us", "u-42"},
         "01020361707001310202757304752d3432"},
        {"hello to the name server", Hello{"quadrift", "1", ServerType::NameServer, "", ""},
         "01020871756164726966740131000000"},
        {"regions", GetRegions{}, "0202"},
        {"nickname", SetNickname{"Анна"}, "030208d090d0bdd0bdd0b0"},
        {"no nickname", SetNickname{""}, "030200"},
        {"join a random room of a scene", JoinRandom{"Field", 4}, "0402054669656c6404"},
        {"join any random room", JoinRandom{}, "04020000"},
        {"create a named room", CreateRoom{{8, false, true, "Friday laps"}, "Canyon"},
         "05020800010b467269646179206c6170730643616e796f6e"},
        {"create a room the server names", CreateRoom{{3, true, false, {}}, ""}, "05020301000000"},
        {"enter a room", EnterRoom{"eu-1", kToken, "Bo"}, "06020465752d310001027f80feff10203040506070a55a02426f"},
        {"leave", LeaveRoom{}, "0702"},
        {"room flags", SetRoomFlags{false, true}, "08020001"},
        {"create an object", CreateObject{257, "Racing Drone", kPose},
         "090281020c526163696e672044726f6e650000c03f000000c00020964300000000f404353f00000000f404353f"},
        {"create an object of the largest id", CreateObject{kLargestId, "x", {}},
         "0902ffffffff0f01780000000000000000000000000000000000000000000000000000803f"},
        {"destroy an object", DestroyObject{257}, "0a028102"},
        {"destroy an object of a two-byte id", DestroyObject{300}, "0a02ac02"},
        {"region figures", GetRegionStats{}, "0b02"},
        {"ping", Ping{12.5}, "0c020000000000002940"},
        {"ping at a large time", Ping{1e300}, "0c029c7500883ce4377e"},
        {"race start", RaceProgress{0, 10.0}, "0e02000000000000002440"},
        {"race progress", RaceProgress{3, 61.5}, "0e02030000000000c04e40"},
        {"race progress past a byte of gates", RaceProgress{300, 61.5}, "0e02ac020000000000c04e40"},
    };
    return samples;
}

const std::vector<Sample<ServerMessage>>& ServerSamples() {
    // Lists carry their count in front: in the "joined a room" row c801 is 200, then 02 announces
    // two players, and after them 01 one object, whose id 263 is 8702. Failure codes take two
    // bytes, lowest first, so -3 is fdff. Region figures take four bytes each whatever their size:
    // 70000 is 70110100.
    static const std::vector<Sample<ServerMessage>> samples = {
        {"welcome on a game server", Welcome{ServerType::GameServer, "u1", 3.5, {}},
         "2002020275310000000000000c4000000000000000000000000000000000"},
        {"welcome on a master server", Welcome{ServerType::MasterServer, "4f2a", 86400.125, {5, 40, 30, 10}},
         "2002010434663261000000000218f54005000000280000001e0000000a000000"},
        {"regions", RegionList{{{"eu", "127.0.0.1:7770"}, {"us", "10.0.0.2:7770"}}},
         "2102020265750e3132372e302e302e313a373737300275730d31302e302e302e323a37373730"},
        {"no regions", RegionList{}, "210200"},
        {"join a created room", JoinGame{"127.0.0.1:7770", "eu-1", kToken, true},
         "22020e3132372e302e302e313a373737300465752d310001027f80feff10203040506070a55a01"},
        {"join a found room", JoinGame{"[::1]:7771", "eu-2", {}, false},
         "22020a5b3a3a315d3a373737310465752d320000000000000000000000000000000000"},
        {"failed join", OperationFailed{Type::JoinRandom, 1, "no open room with a free place"},
         "23020401001e6e6f206f70656e20726f6f6d20776974682061206672656520706c616365"},
        {"failure with a negative code", OperationFailed{Type::EnterRoom, -3, "two\nlines"},
         "230206fdff0974776f0a6c696e6573"},
        {"joined a room",
         Joined{
             7, "eu-1", 8, false, true, 200, {{1, "u1", "Анна"}, {7, "u7", "Bob"}}, {{263, 1, "Racing Drone", kPose}}},
         "2402070465752d31080001c8020102753108d090d0bdd0bdd0b00702753703426f62018702010c526163696e672044726f6e650000c03"
         "f000000c00020964300000000f404353f00000000f404353f"},
        {"joined an empty room", Joined{1, "r", 0, true, false, 0, {{1, "u1", ""}}, {}},
         "24020101720001000001010275310000"},
        {"joined with a large actor",
         Joined{kLargestId,
                "eu-9",
                2,
                true,
                true,
                255,
                {{kLargestId, "u", "Z"}},
                {{kLargestId, kLargestId, "Acro Drone", {}}}},
         "2402ffffffff0f0465752d39020101ff01ffffffff0f0175015a01ffffffff0fffffffff0f0a4163726f2044726f6e650000000000000"
         "000000000000000000000000000000000000000803f"},
        {"player entered", PlayerEntered{{3, "u3", "Cy"}}, "250203027533024379"},
        {"player left", PlayerLeft{1}, "260201"},
        {"player left of a large actor", PlayerLeft{kLargestId}, "2602ffffffff0f"},
        {"player changed", PlayerChanged{2, "Bob"}, "27020203426f62"},
        {"room changed", RoomChanged{false, true}, "28020001"},
        {"room changed back", RoomChanged{true, false}, "28020100"},
        {"object created", ObjectCreated{{513, 2, "Racing Drone", kPose}},
         "29028104020c526163696e672044726f6e650000c03f000000c00020964300000000f404353f00000000f404353f"},
        {"object removed", ObjectRemoved{513}, "2a028104"},
        {"left", Left{}, "2b02"},
        {"region figures", RegionStats{{5, 40, 30, 10}}, "2c0205000000280000001e0000000a000000"},
        {"region figures past a byte", RegionStats{{70000, std::numeric_limits<std::int32_t>::max(), 256, 0}},
         "2c0270110100ffffff7f0001000000000000"},
        {"pong", Pong{1.0, 2.0}, "2d02000000000000f03f0000000000000040"},
        {"pong at the clock's start", Pong{-0.0, 0.0}, "2d0200000000000000800000000000000000"},
        {"goodbye", Goodbye{9, "too many messages that could not be read"},
         "2e02090028746f6f206d616e79206d65737361676573207468617420636f756c64206e6f742062652072656164"},
        {"goodbye without words", Goodbye{-1, ""}, "2e02ffff00"},
        {"race progress relayed", RaceProgressRelay{2, 12, 61.5}, "3002020c0000000000c04e40"},
    };
    return samples;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        // High half first, so 0xA5 becomes "a5".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // Testing i + 1 rather than subtracting from the size keeps an empty string from wrapping
    // around; it gives no bytes. An odd last digit would be dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

template <typename Message>
std::vector<std::uint8_t> Encoded(const Message& m) {
    // A new vector for each call keeps the bytes of one message apart from those of the next.
    std::vector<std::uint8_t> out;
    Encode(m, out);
    return out;
}

// What a table leaves out it does not hold to its bytes.
template <typename Message>
void ExpectEveryTypeSampled(const std::vector<Sample<Message>>& samples) {
    // Holds positions in the variant, not type bytes. Several samples of one type count once.
    std::set<std::size_t> seen;
    for (const auto& s : samples) seen.insert(s.message.index());
    // Uses EXPECT so that one run lists every alternative without a sample.
    for (std::size_t i = 0; i < std::variant_size_v<Message>; ++i)
        EXPECT_TRUE(seen.count(i)) << "no sample of alternative " << i;
}

TEST(MessageTable, EveryTypeIsSampled) {
    ExpectEveryTypeSampled(ClientSamples());
    ExpectEveryTypeSampled(ServerSamples());
}

TEST(MessageTable, ClientMessagesKeepTheirBytes) {
    for (const auto& s : ClientSamples()) {
        // Checks the encoder alone, so a failure here means that the sent bytes have changed,
        // whatever the decoder does.
        EXPECT_EQ(Hex(Encoded(s.message)), s.hex) << s.what;
        Fault fault;
        const auto decoded = DecodeClientMessage(FromHex(s.hex), fault);
        // Has to stop the test, because the next line reads the decoded message.
        ASSERT_TRUE(decoded) << s.what << ": " << FaultName(fault);
        // Encoding the decoded message again shows a field that the decoder dropped or altered,
        // without relying on the message's own comparison.
        EXPECT_EQ(Hex(Encoded(*decoded)), s.hex) << s.what;
    }
}

TEST(MessageTable, ServerMessagesKeepTheirBytes) {
    for (const auto& s : ServerSamples()) {
        EXPECT_EQ(Hex(Encoded(s.message)), s.hex) << s.what;
        Fault fault;
        const auto decoded = DecodeServerMessage(FromHex(s.hex), fault);
        ASSERT_TRUE(decoded) << s.what << ": " << FaultName(fault);
        // The bytes also tell -0.0 from 0.0, which compare equal as numbers. The pong at the
        // clock's start depends on this: its first time must keep the sign bit, the 80 at the end
        // of its eight bytes.
        EXPECT_EQ(Hex(Encoded(*decoded)), s.hex) << s.what;
    }
}

// Read back, a message is the one that was sent, field by field: from its recorded bytes and from
// what the encoder makes of it now.
template <typename Message, typename Decode>
void ExpectEveryMessageReadsBackEqual(const std::vector<Sample<Message>>& samples, Decode decode) {
    for (const auto& s : samples) {
        Fault fault;
        const auto recorded = decode(FromHex(s.hex), fault);
        ASSERT_TRUE(recorded) << s.what << ": " << FaultName(fault);
        // Variants are equal only if they hold the same alternative, so this checks the message
        // type as well as its fields.
        EXPECT_TRUE(*recorded == s.message) << s.what;
        // If encoder and decoder change together, this still passes while the recorded bytes fail,
        // which tells a changed format from a lost field.
        const auto again = decode(Encoded(s.message), fault);
        ASSERT_TRUE(again) << s.what << ": " << FaultName(fault);
        EXPECT_TRUE(*again == s.message) << s.what;
    }
}

TEST(MessageTable, EveryMessageReadsBackEqual) {
    ExpectEveryMessageReadsBackEqual(ClientSamples(),
                                     [](const auto& bytes, Fault& f) { return DecodeClientMessage(bytes, f); });
    ExpectEveryMessageReadsBackEqual(ServerSamples(),
                                     [](const auto& bytes, Fault& f) { return DecodeServerMessage(bytes, f); });
}

// Handlers that take one message type each, and what no message is.
template <typename T>
struct Takes {
    // Points to the caller's variable, so the const call operator can still write the result. The
    // variable must outlive the handler.
    Type* seen;
    void operator()(T&) const { *seen = T::kType; }
};
// Has no kType, yet Takes<Nothing> compiles: the body of a template's member function is
// instantiated only when it is used. Such a handler may be asked about but never called.
struct Nothing {};
// Accepts any type, as a generic lambda taking auto& would.
struct TakesAnything {
    template <typename T>
    void operator()(T&) const {}
};

// Handlers for every alternative of the variant but the one at Skip.
template <typename Variant, std::size_t Skip, std::size_t... I>
constexpr bool HandledWithout(std::index_sequence<I...>) {
    // Puts Takes<Nothing> in the skipped place instead of shortening the list. With three
    // alternatives and Skip 1, the handlers are those for the first, for Nothing and for the
    // third.
    return kHandlesEvery<Variant,
                         Takes<std::conditional_t<I == Skip, Nothing, std::variant_alternative_t<I, Variant>>>...>;
}

template <typename Variant, std::size_t... Skip>
constexpr bool AnyLeftOutIsRefused(std::index_sequence<Skip...>) {
    constexpr auto all = std::make_index_sequence<std::variant_size_v<Variant>>{};
    // SIZE_MAX matches no index, so the first term asks about the complete set, which must be
    // accepted. Without it, a rule that refused everything would pass. The fold then leaves out
    // each alternative in turn, and each of those sets must be refused.
    return HandledWithout<Variant, SIZE_MAX>(all) && (!HandledWithout<Variant, Skip>(all) && ...);
}

template <typename Variant, std::size_t... I>
constexpr bool CatchAllIsRefused(std::index_sequence<I...>) {
    // The set is complete before TakesAnything is added, so the catch-all alone is the reason for
    // refusal. Such a handler would quietly take a message type added later.
    return !kHandlesEvery<Variant, Takes<std::variant_alternative_t<I, Variant>>..., TakesAnything>;
}

template <typename Variant, std::size_t... I>
void DispatchEach(Variant message, Type& seen, std::index_sequence<I...>) {
    // The message is taken by value because the samples are const, while the handlers want a
    // non-const reference. All handlers share one result, so it tells which of them ran.
    Dispatch(message, Takes<std::variant_alternative_t<I, Variant>>{&seen}...);
}

template <typename Message>
void ExpectEachMessageReachesItsHandler(const std::vector<Sample<Message>>& samples) {
    for (const auto& s : samples) {
        // Fresh for each sample, so a message that reached no handler cannot pass on the type left
        // by the one before.
        Type seen{};
        DispatchEach(s.message, seen, std::make_index_sequence<std::variant_size_v<Message>>{});
        // The expected type comes from the alternative the sample holds, found by std::visit
        // independently of Dispatch.
        EXPECT_EQ(seen, std::visit([](const auto& m) { return m.kType; }, s.message)) << s.what;
    }
}

// Dispatch refuses to compile what these say is refused; the tests hold the rule itself to
// every message type, one left out at a time.
TEST(MessageTable, EveryMessageTypeNeedsItsOwnHandler) {
    constexpr auto client = std::make_index_sequence<std::variant_size_v<ClientMessage>>{};
    constexpr auto server = std::make_index_sequence<std::variant_size_v<ServerMessage>>{};
    // A broken rule stops the build here instead of failing the test at run time.
    static_assert(AnyLeftOutIsRefused<ClientMessage>(client));
    static_assert(AnyLeftOutIsRefused<ServerMessage>(server));
    static_assert(CatchAllIsRefused<ClientMessage>(client));
    static_assert(CatchAllIsRefused<ServerMessage>(server));
    // The assertions above show only which handler sets are accepted. These calls show that
    // Dispatch picks the right handler from a complete set.
    ExpectEachMessageReachesItsHandler(ClientSamples());
    ExpectEachMessageReachesItsHandler(ServerSamples());
}

}  // namespace
}  // namespace qd::msg
