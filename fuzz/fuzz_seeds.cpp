// Writes the seed corpus of every fuzz target into the folder given: valid messages of each kind
// and a room server script that goes through a whole room's life.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/StreamBatch.h"
#include "platform/services/RaceCourseLeaderboard.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Texture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
namespace msg = qd::msg;

void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

template <typename Variant>
Bytes Encoded(const Variant& m) {
    Bytes out;
    msg::Encode(m, out);
    return out;
}

void WriteText(const fs::path& folder, const std::string& name, const std::string& text) {
    Write(folder, name, Bytes(text.begin(), text.end()));
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every file of a content folder with this extension, as it ships.
void CopyContent(const fs::path& folder, const fs::path& from, const std::string& extension) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.path().extension() == extension) Write(folder, entry.path().filename().string(), ReadFile(entry.path()));
}

// The files a player's profile holds: a preferences store, as a whole file (first byte even) and
// as rows (odd); map pictures of the menu's size and a tiny one.
void ProfileSeeds(const fs::path& root) {
    const fs::path scratch = root / "scratch";
    fs::create_directories(scratch);
    const fs::path store = scratch / qd::Preferences::FileName;
    {
        auto prefs = qd::Preferences::OpenFile(store);
        prefs->SetInt("Control", 3);
        prefs->SetFloat("SliderMass", 0.6f);
        prefs->SetString("NickName", "Ana");
        prefs->SetString("RaceLeaderboard/Field/Loop", "41.250\t2024-05-01\tRacing\n");
    }
    Bytes file{0};
    const Bytes bytes = ReadFile(store);
    file.insert(file.end(), bytes.begin(), bytes.end());
    Write(root / "prefs", "store", file);
    // Rows: key length, key, key is text (non-zero), kind, value type (0 int, 1 real, 2 text), value.
    const std::string rows = std::string("\x01") + "\x07" + "Control" + "\x01" + "\x01" + "\x00" + std::string(7, '\0') + "\x03" +
                             "\x08" + "NickName" + "\x01" + "\x03" + "\x02" + "\x03" + "Ana";
    WriteText(root / "prefs", "rows", rows);

    for (const auto& [name, w, h] : {std::tuple{"menu", 384, 216}, std::tuple{"tiny", 4, 3}}) {
        qd::Texture picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.SetPixel(x, y, {x / float(w), y / float(h), 0.5f, 1.0f});
        picture.Apply();
        const fs::path png = scratch / (std::string(name) + ".png");
        picture.SavePng(png);
        Write(root / "png", std::string(name) + ".png", ReadFile(png));
    }
    fs::remove_all(scratch);
}

const qd::Pose kPose{1, 2, 3, 0, 0, 0, 1};
const qd::SeatToken kToken{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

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

std::vector<msg::ServerMessage> ServerMessages() {
    return {msg::Welcome{qd::ServerType::GameServer, "u1", 3.5, {1, 2, 3, 4}},
            msg::RegionList{{{"eu", "127.0.0.1:7770"}, {"us", "10.0.0.2:7770"}}},
            msg::JoinGame{"127.0.0.1:7770", "eu-1", kToken, true},
            msg::OperationFailed{msg::Type::JoinRandom, 1, "no room"},
            msg::Joined{2, "eu-1", 8, true, true, 77, {{1, "u1", "Ann"}, {2, "u2", "Bo"}}, {{257, 1, "Racing Drone", kPose}}},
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
    script.push_back(static_cast<std::uint8_t>(bytes.size()));
    script.insert(script.end(), bytes.begin(), bytes.end());
}

Bytes RoomScript() {
    const std::vector<std::uint8_t> values(32, 7);
    Bytes writes;
    msg::BeginStreamWrites(writes);
    msg::AppendStreamWrite(writes, 257, 1000, values);
    Bytes script;
    for (std::uint8_t peer = 0; peer < 3; ++peer) {
        Event(script, 1, peer);
        Event(script, 0, peer, Encoded(msg::ClientMessage{msg::Hello{"q", "1", qd::ServerType::MasterServer, "eu", ""}}));
        Event(script, 0, peer, Encoded(msg::ClientMessage{msg::SetNickname{"P"}}));
        Event(script, 0, peer, Encoded(msg::ClientMessage{peer == 0 ? msg::ClientMessage{msg::CreateRoom{{3, true, true, {}}}}
                                                                     : msg::ClientMessage{msg::JoinRandom{}}}));
        Event(script, 0, peer, Encoded(msg::ClientMessage{msg::Hello{"q", "1", qd::ServerType::GameServer, "eu", ""}}));
        Event(script, 3, peer);
        Event(script, 0, static_cast<std::uint8_t>(peer | 4), Encoded(msg::ClientMessage{msg::Ping{1}}));
    }
    Event(script, 0, 0, Encoded(msg::ClientMessage{msg::CreateObject{257, "Racing Drone", kPose}}));
    Event(script, 0, 0 | (1 << 2), writes);  // channel 1: the stream
    Event(script, 0, 1 | (1 << 2), writes);  // someone else's object
    Event(script, 0, 0, Encoded(msg::ClientMessage{msg::SetRoomFlags{false, true}}));
    Event(script, 0, 1, Encoded(msg::ClientMessage{msg::LeaveRoom{}}));
    Event(script, 2, 0);
    Event(script, 0, 2, Encoded(msg::ClientMessage{msg::GetRegionStats{}}));
    return script;
}

}  // namespace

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
    Write(root / "stream_writes", "empty", writes);
    for (std::uint32_t id : {257u, 513u, 70000u}) msg::AppendStreamWrite(writes, id, id * 3, values);
    Write(root / "stream_writes", "three", writes);

    Bytes relay;
    msg::BeginStreamRelay(relay, 5000);
    msg::AppendStreamRelay(relay, 257, 5010, values);
    msg::AppendStreamRelay(relay, 513, 4990, values);
    msg::AppendStreamRelay(relay, 769, 9000, values);
    Write(root / "stream_relay", "three", relay);

    Write(root / "room_server", "a_room", RoomScript());

    const fs::path content = fs::path(QD_SOURCE_DIR) / "content";
    CopyContent(root / "map", content / "maps", ".json");
    CopyContent(root / "drone", content / "drones", ".json");
    CopyContent(root / "strings", content / "i18n", ".json");
    Write(root / "service", "service.json", ReadFile(content / "service.json"));
    WriteText(root / "input_script", "sticks.csv", "t,pitch,roll,throttle,yaw\n0.5,0,0,0.6,0\n2.5,0.1,-0.2,0,1\n");
    WriteText(root / "input_script", "keys.csv", "t,keys\n0,w\n1.5,w+up+left shift\n2,keypad +\n3,\n");
    qd::RaceCourseLeaderboard laps;
    laps.Add({41.25, "2024-05-01", "Racing"});
    laps.Add({39.5, "2024-05-02", "Acro"});
    WriteText(root / "best_laps", "two", laps.Serialize());
    WriteText(root / "analytics", "log",
              "{\"event\":\"LocationVisited\",\"params\":{\"location\":\"Field\"},\"time\":\"2024-05-01T12:00:00.250Z\"}\n"
              "{\"event\":\"Time\",\"params\":{\"Scene\":\"Field\",\"totalTime\":40},\"time\":\"2024-05-01T12:01:00.000Z\"}\n"
              "{\"event\":\"cut");
    WriteText(root / "server_config", "server.conf",
              "# the room server\nport = 7770\nregions = eu, us\npublic-address = 127.0.0.1:7770\napp-id = quadrift\n");
    ProfileSeeds(root);
    return 0;
}
