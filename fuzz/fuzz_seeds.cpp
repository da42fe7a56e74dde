// Writes the seed corpus of every fuzz target into the folder given: valid messages of each kind
// and a room server script that goes through a whole room's life.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "battle/DroneState.h"
#include "platform/net/Messages.h"
#include "platform/net/StateStream.h"
#include "platform/net/StreamBatch.h"
#include "platform/services/LapFile.h"
#include "platform/services/RaceCourseLeaderboard.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Texture.h"
#include "replay/ReplayFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
namespace msg = qd::msg;

// The file is replaced if it exists, so two seeds of one folder need different names. A file that
// cannot be opened is skipped without a word, while a folder that cannot be made throws and ends
// the run.
void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Callers wrap a single message in ClientMessage or ServerMessage first, so that Variant is
// deduced as the whole variant and not as one of its alternatives.
template <typename Variant>
Bytes Encoded(const Variant& m) {
    Bytes out;
    msg::Encode(m, out);
    return out;
}

void WriteText(const fs::path& folder, const std::string& name, const std::string& text) {
    Write(folder, name, Bytes(text.begin(), text.end()));
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as no bytes,
// and the caller then writes an empty seed.
Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every file of a content folder with this extension, as it ships.
void CopyContent(const fs::path& folder, const fs::path& from, const std::string& extension) {
    // With the error code a missing folder gives an empty range instead of an exception, so that
    // target gets no seeds from here. Subfolders are not entered, and the extension is compared
    // with its dot and its case.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.path().extension() == extension)
            Write(folder, entry.path().filename().string(), ReadFile(entry.path()));
}

// The files a player's profile holds: a preferences store, as a whole file (first byte even) and
// as rows (odd); map pictures of the menu's size and a tiny one.
void ProfileSeeds(const fs::path& root) {
    const fs::path scratch = root / "scratch";
    fs::create_directories(scratch);
    const fs::path store = scratch / qd::Preferences::FileName;
    {
        // The inner block lets go of the store before its file is read back below.
        auto prefs = qd::Preferences::OpenFile(store);
        prefs->SetInt("Control", 3);
        prefs->SetFloat("SliderMass", 0.6f);
        prefs->SetString("NickName", "Ana");
        prefs->SetString("RaceLeaderboard/Field/Loop", "41.250\t2024-05-01\tRacing\n");
    }
    // The leading 0 is the even byte that marks a whole file; the store's own bytes follow it
    // unchanged.
    Bytes file{0};
    const Bytes bytes = ReadFile(store);
    file.insert(file.end(), bytes.begin(), bytes.end());
    Write(root / "prefs", "store", file);
    // Rows: key length, key, key is text (non-zero), kind, value type (0 int, 1 real, 2 text), value.
    const std::string rows = std::string("\x01") + "\x07" + "Control" + "\x01" + "\x01" + "\x00" +
                             std::string(7, '\0') + "\x03" + "\x08" + "NickName" + "\x01" + "\x03" + "\x02" + "\x03" +
                             "Ana";
    WriteText(root / "prefs", "rows", rows);

    // Red grows with x and green with y, each stopping short of 1: across the four columns of the
    // tiny picture red is 0, 0.25, 0.5 and 0.75. The pictures go through a file because SavePng
    // takes a path and the seed is that file's bytes.
    for (const auto& [name, w, h] : {std::tuple{"menu", 384, 216}, std::tuple{"tiny", 4, 3}}) {
        qd::Texture picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.SetPixel(x, y, {x / float(w), y / float(h), 0.5f, 1.0f});
        picture.Apply();
        const fs::path png = scratch / (std::string(name) + ".png");
        picture.SavePng(png);
        Write(root / "png", std::string(name) + ".png", ReadFile(png));
    }
    // The other folders under the root are each a corpus, so the working files must not stay among
    // them.
    fs::remove_all(scratch);
}

const qd::Pose kPose{1, 2, 3, 0, 0, 0, 1};
// One token serves both sides: JoinGame hands it out for room eu-1 and EnterRoom presents it for
// the same room.
const qd::SeatToken kToken{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// main names the seeds by position, seed0 to seed11, so a message put in the middle renames those
// after it. Object ids follow the actors' ranges of 256 that the room client harness uses: 257 is
// 1 * 256 + 1, an object of actor 1.
std::vector<msg::ClientMessage> ClientMessages() {
    return {msg::Hello{"quadrift", "1", qd::ServerType::MasterServer, "eu", ""},
            msg::GetRegions{},
            msg::SetNickname{"Анна"},
            msg::JoinRandom{"Field", 4},
            msg::CreateRoom{{4, true, true, {}}, "Field"},
            msg::EnterRoom{"eu-1", kToken, "Bo"},
            msg::LeaveRoom{},
            msg::SetRoomFlags{false, true},
            msg::CreateObject{257, "Racing Drone", kPose},
            msg::DestroyObject{257},
            msg::GetRegionStats{},
            msg::Ping{12.5}};
}

// These are seeds by themselves and also the opening of every ClientScript, which plays them in
// this order. Joined therefore comes before the changes to the room, object 513 of actor 2 is
// created before it is removed, and Goodbye stays last.
std::vector<msg::ServerMessage> ServerMessages() {
    return {msg::Welcome{qd::ServerType::GameServer, "u1", 3.5, {1, 2, 3, 4}},
            msg::RegionList{{{"eu", "127.0.0.1:7770"}, {"us", "10.0.0.2:7770"}}},
            msg::JoinGame{"127.0.0.1:7770", "eu-1", kToken, true},
            msg::OperationFailed{msg::Type::JoinRandom, 1, "no room"},
            msg::Joined{
                2, "eu-1", 8, true, true, 77, {{1, "u1", "Ann"}, {2, "u2", "Bo"}}, {{257, 1, "Racing Drone", kPose}}},
            msg::PlayerEntered{{3, "u3", "Cy"}},
            msg::PlayerLeft{1},
            msg::PlayerChanged{2, "Bob"},
            msg::RoomChanged{false, true},
            msg::ObjectCreated{{513, 2, "Racing Drone", kPose}},
            msg::ObjectRemoved{513},
            msg::Left{},
            msg::RegionStats{{5, 40, 30, 10}},
            msg::Pong{1.0, 2.0},
            msg::Goodbye{9, "too many messages that could not be read"}};
}

// One event of a room server script (see RoomServerScript.h).
void Event(Bytes& script, std::uint8_t kind, std::uint8_t peer, const Bytes& bytes = {}) {
    script.push_back(kind);
    script.push_back(peer);
    // The length has one byte, so an event can carry at most 255 bytes. With 300 the length would
    // read 44, and the harness would take the other 256 bytes for further events.
    script.push_back(static_cast<std::uint8_t>(bytes.size()));
    script.insert(script.end(), bytes.begin(), bytes.end());
}

Bytes RoomScript() {
    const std::vector<std::uint8_t> values(32, 7);
    // One batch for object 257, sent further down by two different peers.
    Bytes writes;
    msg::BeginStreamWrites(writes);
    msg::AppendStreamWrite(writes, 257, 1000, values);
    Bytes script;
    // Each peer greets the server first as a master server and then as a game server. Peer 0
    // creates a room for three before peers 1 and 2 ask for a random one, so there is a room for
    // them to find and they fill it.
    for (std::uint8_t peer = 0; peer < 3; ++peer) {
        Event(script, 1, peer);
        Event(script, 0, peer,
              Encoded(msg::ClientMessage{msg::Hello{"q", "1", qd::ServerType::MasterServer, "eu", ""}}));
        Event(script, 0, peer, Encoded(msg::ClientMessage{msg::SetNickname{"P"}}));
        Event(script, 0, peer,
              Encoded(msg::ClientMessage{peer == 0 ? msg::ClientMessage{msg::CreateRoom{{3, true, true, {}}}}
                                                   : msg::ClientMessage{msg::JoinRandom{}}}));
        Event(script, 0, peer, Encoded(msg::ClientMessage{msg::Hello{"q", "1", qd::ServerType::GameServer, "eu", ""}}));
        Event(script, 3, peer);
        Event(script, 0, static_cast<std::uint8_t>(peer | 4), Encoded(msg::ClientMessage{msg::Ping{1}}));
    }
    // Object 257 has to be asked for before the batches that write to it.
    Event(script, 0, 0, Encoded(msg::ClientMessage{msg::CreateObject{257, "Racing Drone", kPose}}));
    Event(script, 0, 0 | (1 << 2), writes);  // channel 1: the stream
    Event(script, 0, 1 | (1 << 2), writes);  // someone else's object
    Event(script, 0, 0, Encoded(msg::ClientMessage{msg::SetRoomFlags{false, true}}));
    Event(script, 0, 1, Encoded(msg::ClientMessage{msg::LeaveRoom{}}));
    Event(script, 2, 0);
    Event(script, 0, 2, Encoded(msg::ClientMessage{msg::GetRegionStats{}}));
    return script;
}

// Room client scripts (see fuzz_room_client.cpp): from each stage of the road, every server
// message as it is encoded, the same kinds built by the harness, the game's calls, frames long
// enough for the timeouts and a dropped connection.
constexpr std::uint8_t kStages = 8;
// The harness takes this bit as the flag and the whole byte modulo its stage count as the stage.
// 128 is a multiple of 8, so with eight stages the flag leaves the stage alone: 0x85 % 8 is 5.
constexpr std::uint8_t kOneProcess = 0x80;

Bytes ClientScript(std::uint8_t stage, std::uint8_t reactions) {
    Bytes script{stage, reactions};
    const Bytes values(32, 9);
    for (const auto& m : ServerMessages()) {
        Event(script, 0, 0, Encoded(m));
        // A frame's argument counts hundredths of a second, so 20 ms pass after each message and
        // the client can act on it before the next one.
        Event(script, 2, 2);
    }
    Bytes relay;
    // The records lie on both sides of the base time, 10 before and 10 after, for objects of
    // actors 1 and 3 (769 is 3 * 256 + 1).
    msg::BeginStreamRelay(relay, 40300);
    msg::AppendStreamRelay(relay, 257, 40290, values);
    msg::AppendStreamRelay(relay, 769, 40310, values);
    Event(script, 0, 1, relay);
    // The bound matches the modulo 15 in the harness's Plausible, and 13 below matches the one in
    // Call; a case added there needs its bound raised here. Eight bytes do for any kind, since
    // FuzzedDataProvider goes on giving values when its data runs out.
    for (std::uint8_t which = 0; which < 15; ++which) {
        Event(script, 1, which, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
        Event(script, 2, 1);
    }
    Event(script, 5, 0, Bytes(40, 1));
    for (std::uint8_t call = 0; call < 13; ++call) {
        Event(script, 4, call, Bytes{1, 0, 4, 'A', 'n', 'n', 'a'});
        Event(script, 2, 3);
    }
    // An odd argument makes the drop a timeout. The two longest frames then let 2 * 2.55 s pass,
    // so retries and time limits come due.
    Event(script, 3, 1);
    Event(script, 2, 255);
    Event(script, 2, 255);
    return script;
}

// Inputs that once broke the client, kept so that every test run holds it to them: on the way
// to the game server, greeted with a clock, maybe a pong, then the room with these members.
Bytes EnteringRoom(double serverTime, const msg::Pong* pong, const std::vector<std::uint32_t>& actors) {
    // Both numbers repeat values of the harness, the stage's index and the FlyOwnDrone bit, and
    // have to change with them.
    constexpr std::uint8_t kConnectingToGameServer = 5;
    constexpr std::uint8_t kFlyOwnDrone = 2;
    Bytes script{kConnectingToGameServer, kFlyOwnDrone};
    msg::Welcome welcome;
    welcome.role = qd::ServerType::GameServer;
    welcome.userId = "u2";
    // In seconds. A value of 5e6 is 5,000,000,000 ms, past the 4,294,967,295 that 32 bits hold.
    welcome.serverTime = serverTime;
    Event(script, 0, 0, Encoded(msg::ServerMessage{welcome}));
    // Channel 2 is the clock's, where the harness also sends its own pongs. A null pointer leaves
    // the clock as the welcome set it.
    if (pong) Event(script, 0, 2, Encoded(msg::ServerMessage{*pong}));
    msg::Joined joined;
    joined.actor = 2;
    joined.room = "eu-1";
    // The list goes out exactly as given, in its order and with its repeats. It should include
    // actor 2, the one the client is told it is.
    for (const std::uint32_t actor : actors) {
        msg::ListedPlayer p;
        p.actor = actor;
        p.userId = "u" + std::to_string(actor);
        joined.players.push_back(p);
    }
    Event(script, 0, 0, Encoded(msg::ServerMessage{joined}));
    // The listener makes its drone after the event that joins the room, so these four frames of 70
    // ms give that drone's writer time to run.
    for (int i = 0; i < 4; ++i) Event(script, 2, 7);
    return script;
}

// Drone stream scripts (see fuzz_drone_stream.cpp): a copy that flies, fires, is shot down,
// with the template's parts or the scale too, and writes no drone makes.
qd::DroneState Flying(float x, float health) {
    qd::DroneState s;
    s.health = qd::DroneState::HealthValue(health);
    // Between calls just x and the health differ, so a script moves the copy along one axis.
    s.position = {x, 3.0f, -172.0f};
    s.direction = {0.5f, 0.0f, 0.0f};
    s.euler = qd::DroneState::EulerBytes({10.0f, 200.0f, 0.0f});
    return s;
}

// The stream does not say here which parts it was written with, so the script's first byte has to
// name the same ones.
Bytes Written(const qd::DroneState& s, qd::DroneState::Parts parts) {
    Bytes bytes;
    qd::StateStream out(bytes);
    s.Write(out, parts);
    return bytes;
}

Bytes DroneScript(std::uint8_t partBits, const std::vector<Bytes>& writes) {
    // Bits 1, 2 and 4 switch on the three parts in order: 3 gives the first two, 7 adds the scale.
    // The same byte opens the script, which keeps the writes and their reader in step.
    const qd::DroneState::Parts parts{(partBits & 1) != 0, (partBits & 2) != 0, (partBits & 4) != 0};
    Bytes script{partBits, 15, 0};
    float x = -30.0f;
    // The odd writes go first, so the ordinary ones after them show whether the copy still follows
    // its drone.
    for (const Bytes& w : writes) {
        Event(script, 0, 7, w);
        Event(script, 1, 3);
    }
    // x moves on before each write, giving -29.5, -29 and -28.5 with health 100, 62.5 and 0.5.
    for (const float health : {100.0f, 62.5f, 0.5f}) {
        Event(script, 0, 7, Written(Flying(x += 0.5f, health), parts));
        Event(script, 1, 3);
    }
    Event(script, 2, 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Event(script, 1, 7);
    return script;
}

// Goes round DroneState to put down values as they are, in the order a drone's reader takes them:
// health, firing flag, floats.
Bytes Raw(std::initializer_list<float> floats, std::int32_t health, std::uint8_t flag) {
    Bytes bytes;
    qd::StateStream out(bytes);
    out.WriteInt32(health);
    out.WriteBool(flag != 0);
    for (const float f : floats) out.WriteFloat(f);
    // Index 4 is the byte right after the four of the health. WriteBool has already made room for
    // it, so it is overwritten and nothing moves.
    bytes[4] = flag;  // any byte, as a writer of another build might send for the firing flag
    return bytes;
}

// A short flight with a bit of everything a replay holds: frames, two other drones, events, a
// race's order and results.
Bytes ReplaySeed() {
    qd::Replay r;
    r.map = "Field";
    r.drone = "Racing";
    r.date = "2027-01-02 18:30:00";
    r.drones = {"Bot 1", "Bot 2"};
    r.pilots = {"Bot 1", "Bot 2"};
    for (int i = 1; i <= 30; ++i) {
        qd::ReplayFrame f;
        // Sixty frames a second in whole microseconds: the thirtieth is at 500010.
        f.timeUs = i * 16667;
        f.sticks = {static_cast<std::int8_t>(i), -127, 127, 0};
        f.flags = 7;
        f.speed = static_cast<float>(i);
        f.pose = qd::ReplayPose::Of({static_cast<float>(i), 2.0f, -3.0f},
                                    qd::Quaternion::Euler(0, static_cast<float>(i), 0));
        r.frames.push_back(f);
        if (i % 4 == 0) r.samples.push_back({f.timeUs, static_cast<std::uint16_t>(i % 2), f.pose});
    }
    // The events are in order of time. The first two fall exactly on frames 1 and 3, while 400000
    // and 450000 lie between frames and are shared by several events, so their order within one
    // instant must survive too.
    r.events = {
        {16667, qd::ReplayEvent::Kind::Gate, 0, 1200},        {50001, qd::ReplayEvent::Kind::Hit, 1, 750},
        {400000, qd::ReplayEvent::Kind::BattleResult, 0, 0},  {400000, qd::ReplayEvent::Kind::RaceStart, 3, 2},
        {400000, qd::ReplayEvent::Kind::RaceOrder, 2, 2},     {400000, qd::ReplayEvent::Kind::RaceLap, 1, 0},
        {400000, qd::ReplayEvent::Kind::RaceGap, 35, 0},      {450000, qd::ReplayEvent::Kind::RaceOver, 2, 0},
        {450000, qd::ReplayEvent::Kind::RaceResult, 1, 3120}, {450000, qd::ReplayEvent::Kind::RaceBestLap, 1, 1010},
        {450000, qd::ReplayEvent::Kind::RaceResult, 0, -1}};
    // Needs at least one frame. The length of 500010 lies after the last event.
    r.lengthUs = r.frames.back().timeUs;
    return qd::ReplayFile::Encode(r);
}

}  // namespace

// Each folder made under the root is one target's corpus. A wrong number of arguments gives 2 and
// writes nothing.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    int i = 0;
    for (const auto& m : ClientMessages()) Write(root / "client_message", "seed" + std::to_string(i++), Encoded(m));
    i = 0;
    for (const auto& m : ServerMessages()) Write(root / "server_message", "seed" + std::to_string(i++), Encoded(m));

    const std::vector<std::uint8_t> values(32, 3);
    Bytes writes;
    msg::BeginStreamWrites(writes);
    // Written before any record is added, so this seed is the bare start of a batch.
    Write(root / "stream_writes", "empty", writes);
    // 70000 does not fit 16 bits, so one id and its time of 210000 need the wider range.
    for (std::uint32_t id : {257u, 513u, 70000u}) msg::AppendStreamWrite(writes, id, id * 3, values);
    Write(root / "stream_writes", "three", writes);

    Bytes relay;
    // Against the base of 5000 the records are 10 later, 10 earlier and 4000 later.
    msg::BeginStreamRelay(relay, 5000);
    msg::AppendStreamRelay(relay, 257, 5010, values);
    msg::AppendStreamRelay(relay, 513, 4990, values);
    msg::AppendStreamRelay(relay, 769, 9000, values);
    Write(root / "stream_relay", "three", relay);

    Write(root / "room_server", "a_room", RoomScript());

    // The build has to define QD_SOURCE_DIR as a string, the root of the source tree.
    const fs::path content = fs::path(QD_SOURCE_DIR) / "content";
    CopyContent(root / "map", content / "maps", ".json");
    CopyContent(root / "drone", content / "drones", ".json");
    CopyContent(root / "strings", content / "i18n", ".json");
    Write(root / "service", "service.json", ReadFile(content / "service.json"));
    WriteText(root / "input_script", "sticks.csv", "t,pitch,roll,throttle,yaw\n0.5,0,0,0.6,0\n2.5,0.1,-0.2,0,1\n");
    // "keypad +" holds the very sign that separates keys, and the last row has a time but no keys.
    WriteText(root / "input_script", "keys.csv", "t,keys\n0,w\n1.5,w+up+left shift\n2,keypad +\n3,\n");
    qd::RaceCourseLeaderboard laps;
    // The slower lap is added first, so the order of adding differs from the order of times.
    laps.Add({41.25, "2024-05-01", "Racing"});
    laps.Add({39.5, "2024-05-02", "Acro"});
    WriteText(root / "best_laps", "two", laps.Serialize());
    qd::SharedLap shared{"Field", 0, "Racing Drone", "Ana", {}};
    // The figures agree with each other: the last split equals the lap's 3 s, and the 31 samples
    // below run from 0 to 30 * 0.1 s.
    shared.ghost.lapSeconds = 3.0;
    shared.ghost.splits = {1.0, 2.0, 3.0};
    for (int step = 0; step <= 30; ++step)
        shared.ghost.samples.push_back({step * 0.1, {{step * 1.0f, 2.0f, 0.5f * step}, qd::Quaternion::Identity()}});
    const std::vector<std::uint8_t> lapFile = qd::LapFile::Write(shared);
    Write(root / "lap_file", "three_gates", lapFile);
    Write(root / "replay", "race", ReplaySeed());
    // The last line stops inside a string with no line end, like a log whose writing was cut off.
    WriteText(
        root / "analytics", "log",
        "{\"event\":\"LocationVisited\",\"params\":{\"location\":\"Field\"},\"time\":\"2024-05-01T12:00:00.250Z\"}\n"
        "{\"event\":\"Time\",\"params\":{\"Scene\":\"Field\",\"totalTime\":40},\"time\":\"2024-05-01T12:01:00.000Z\"}\n"
        "{\"event\":\"cut");
    WriteText(root / "server_config", "server.conf",
              "# the room server\nport = 7770\nregions = eu, us\npublic-address = 127.0.0.1:7770\napp-id = quadrift\n");
    ProfileSeeds(root);
    for (std::uint8_t stage = 0; stage < kStages; ++stage) {
        const std::string name = "stage" + std::to_string(stage);
        // 0x13 is 16 + 2 + 1: reconnect when lost, fly a drone, create a room when none is found.
        // The one-process script sets all seven reactions with 0x7f, so there the listener also
        // leaves and disconnects from inside callbacks.
        Write(root / "room_client", name, ClientScript(stage, 0x13));
        Write(root / "room_client", name + "-one-process", ClientScript(stage | kOneProcess, 0x7f));
    }
    // A server up for 58 days: its clock in milliseconds no longer fits the wire's 32 bits.
    Write(root / "room_client", "long-running-server", EnteringRoom(5e6, nullptr, {1, 2}));
    // A pong to a ping never sent, from a clock at the end of the doubles.
    msg::Pong absurd;
    // Both numbers are finite. A double ends near 1.797e308, so -1.7e308 still fits, but twice
    // that does not.
    absurd.clientTime = -1e300;
    absurd.serverTime = -1.7e308;
    Write(root / "room_client", "absurd-pong", EnteringRoom(40, &absurd, {1, 2}));
    // Actors 3 and 1 come twice and out of order, while the harness demands a player list in
    // strictly rising order whose size is the room's player count.
    Write(root / "room_client", "member-listed-twice", EnteringRoom(40, nullptr, {3, 1, 2, 3, 1}));

    constexpr std::uint8_t kTemplateParts = 3;  // position and rotation
    constexpr std::uint8_t kAllParts = 7;
    Write(root / "drone_stream", "flying", DroneScript(kTemplateParts, {}));
    Write(root / "drone_stream", "flying-scaled", DroneScript(kAllParts, {}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In turn: no bytes, fewer than the health needs, not a number, infinity, values that fit a
    // float while their sum does not, angles of 150, and both ends of the 32-bit health. The
    // lowest is written as a subtraction because 2147483648 does not fit an int.
    Write(root / "drone_stream", "no-drone-writes",
          DroneScript(kTemplateParts,
                      {Bytes{}, Bytes{100, 0, 0}, Raw({nan, 0, 0, 0, 0, 0}, 50, 1), Raw({0, 0, 0, inf, 0, 0}, 50, 1),
                       Raw({3e38f, 3e38f, 0, 0, 0, 0}, 50, 7), Raw({0, 0, 0, 150, 150, 150}, 50, 0),
                       Raw({0, 0, 0, 0, 0, 0}, 2147483647, 0), Raw({0, 0, 0, 0, 0, 0}, -2147483647 - 1, 0)}));
    // Announced at a place no map has: kept there, its cameras were lifted past the largest float.
    Bytes farPose{kTemplateParts, 15, 1};
    // The third header byte is 1 here, and these seven floats, 28 bytes in the machine's own
    // order, stand between the header and the first event.
    for (const float v : {1.99e6f, -2.15e38f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        farPose.insert(farPose.end(), b, b + 4);
    }
    Event(farPose, 1, 7);
    // The default parts have to be the ones kTemplateParts names in the header.
    Event(farPose, 0, 7, Written(Flying(-30.0f, 90.0f), {}));
    Event(farPose, 1, 7);
    Write(root / "drone_stream", "made-far-off", farPose);
    // Once taken, a scale this small put the copy's on-board camera past the largest float.
    qd::DroneState shrunk;
    shrunk.health = 100;
    shrunk.position = {-29.5f, 1.7e-7f, 1.7e-7f};
    shrunk.direction = {1.7e-7f, 1.7e-7f, 1.7e-7f};
    shrunk.euler = {52, 52, 52};
    // 1.4e-43 is below the smallest normal float, about 1.18e-38, and dividing 1 by it gives about
    // 7e42, past the float limit of 3.4e38.
    shrunk.scale = {1.4e-43f, 1.7e-7f, 1.7e-7f};
    Bytes scaled{kAllParts, 15, 0};
    // All three parts are on, matching kAllParts in the header; without the third the scale would
    // not be written.
    Event(scaled, 0, 7, Written(shrunk, {true, true, true}));
    Event(scaled, 1, 4);
    Write(root / "drone_stream", "scaled-to-nothing", scaled);
    return 0;
}
