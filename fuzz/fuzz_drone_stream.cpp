// Another member's drone as the game reads its state stream: a remote copy made on the Field map
// the way the room service's announcement makes it, then fed the input's writes (any bytes, or a
// drone's state with values in and beyond what a drone can do) between frames of the whole game.
// Whatever arrives, no number that is not one reaches a transform, the copy stays within its
// map's reach (or where it was made), its health never passes full, and a copy with none left
// is hidden.
//
// Input: [parts][serialisation rate][pose?] (28 bytes of pose when pose? is odd) and then
// events [kind][arg][length][bytes]: kind % 3: 0 the bytes arrive as a write whose sending time
// is arg * 10 ms off the service clock, 1 arg % 8 + 1 frames, 2 a drone's state built from the
// bytes arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzExpect.h"
#include "battle/DroneNetwork.h"
#include "battle/DroneState.h"
#include "battle/NetworkedObjectSpawner.h"
#include "battle/combat/Shooting.h"
#include "content/GameContent.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/net/RoomService.h"
#include "platform/net/StateStream.h"
#include "platform/store/Preferences.h"
#include "scene/Game.h"

namespace {

using namespace qd;

constexpr float kFrame = 1.0f / 60.0f;
// A drone is never sent farther than its map's range and a kilometre past it; no map's range
// comes near this.
constexpr float kWorldReach = 1e4f;

// One game for the whole run: loading a map takes far longer than any input.
struct World {
    World() {
        RegisterGame(app, QD_CONTENT_DIR);
        app.GetPreferences().SetInt("SystemStarted", 2);  // past the first-run setup
        if (!app.LoadScene("Field")) std::abort();
        for (int i = 0; i < 3; ++i) app.RunFrame(kFrame);
        spawner = app.GetActiveScene()->Find("Ghost drones")->GetComponent<NetworkedObjectSpawner>();
        game = app.GetActiveScene()->Find("Canvas")->GetComponent<Game>();
        if (!spawner || !game) std::abort();
    }
    App app;
    NetworkedObjectSpawner* spawner = nullptr;
    Game* game = nullptr;
    std::uint32_t nextId = 513;
};

World& TheWorld() {
    static World world;
    return world;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectSound(const Transform& t, float reach) {
    const Vector3 p = t.GetPosition();
    QD_FUZZ_EXPECT(Finite(p));
    QD_FUZZ_EXPECT(p.Magnitude() <= reach);
    const Quaternion q = t.GetRotation();
    QD_FUZZ_EXPECT(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    QD_FUZZ_EXPECT(std::fabs(Quaternion::Dot(q, q) - 1.0f) < 0.02f);
    QD_FUZZ_EXPECT(Finite(t.GetLocalScale()));
    for (const Transform* child : t.Children()) ExpectSound(*child, reach + 100.0f);
}

float Float(FuzzedDataProvider& in, float range) { return in.ConsumeFloatingPointInRange<float>(-range, range); }

// A drone's state near the map, with values a little past what the reader takes.
std::vector<std::uint8_t> State(FuzzedDataProvider& in, DroneState::Parts parts) {
    DroneState s;
    s.health = in.ConsumeIntegralInRange(-10, 110);
    s.isShooting = in.ConsumeBool();
    s.position = {Float(in, 1500), Float(in, 300), Float(in, 1500)};
    s.direction = {Float(in, 250), Float(in, 250), Float(in, 250)};
    for (auto& b : s.euler) b = in.ConsumeIntegral<std::uint8_t>();
    s.scale = {Float(in, 2), Float(in, 2), Float(in, 2)};
    std::vector<std::uint8_t> bytes;
    StateStream out(bytes);
    s.Write(out, parts);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    World& world = TheWorld();
    const std::uint8_t partBits = data[0];
    const DroneState::Parts parts{(partBits & 1) != 0, (partBits & 2) != 0, (partBits & 4) != 0};
    world.app.GetRooms().SetSerializationRate(data[1]);
    std::size_t at = 3;

    NetworkedObject object;
    object.id = world.nextId++;
    object.templateName = "Racing Drone";
    object.ownerActor = 2;
    object.pose = {-30.0f, 3.0f, -172.0f, 0, 0, 0, 1};
    if ((data[2] & 1) && size >= at + sizeof(Pose)) {
        // Any pose a room server's announcement can carry: the decoder lets only numbers through.
        Pose pose;
        std::memcpy(&pose, data + at, sizeof pose);
        at += sizeof pose;
        const float values[] = {pose.px, pose.py, pose.pz, pose.qx, pose.qy, pose.qz, pose.qw};
        if (std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
            object.pose = pose;
    }
    GameObject* copy = world.spawner->Spawn(object);
    QD_FUZZ_EXPECT(copy);
    DroneNetwork& network = *copy->GetComponent<DroneNetwork>();
    network.m_SynchronizePosition = parts.position;
    network.m_SynchronizeRotation = parts.rotation;
    network.m_SynchronizeScale = parts.scale;
    const float reach = std::max(kWorldReach, copy->GetTransform().GetPosition().Magnitude() * 1.001f);

    const auto expectSound = [&] {
        ExpectSound(copy->GetTransform(), reach);
        QD_FUZZ_EXPECT(std::isfinite(network.health) && network.health <= 100.0f);
        if (network.health <= 0.0f) QD_FUZZ_EXPECT(!copy->IsActiveSelf());
        if (GameObject* own = world.game->Drone.Get()) ExpectSound(own->GetTransform(), kWorldReach);
    };
    expectSound();

    int frames = 0;
    while (at + 3 <= size) {
        const std::uint8_t kind = data[at] % 3;
        const std::uint8_t arg = data[at + 1];
        const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
        const std::span<const std::uint8_t> bytes(data + at + 3, length);
        at += 3 + length;
        if (kind == 1) {
            // Frames are what a run costs: a few dozen per input at most.
            for (int i = 0; i <= arg % 8 && frames < 48; ++i, ++frames) world.app.RunFrame(kFrame);
        } else {
            FuzzedDataProvider in(bytes.data(), bytes.size());
            const std::vector<std::uint8_t> values =
                kind == 0 ? std::vector<std::uint8_t>(bytes.begin(), bytes.end()) : State(in, parts);
            // What the room client hands a reader: the write's values and its sending time on
            // the service clock, from now to the farthest the wire's milliseconds reach.
            StateStream stream(values);
            const double sent = arg == 255 ? 4294967.295 : arg * 0.01;
            const MessageInfo info{world.app.GetRooms().ServiceTime() + sent, object.ownerActor};
            network.OnStateStream(stream, info);
        }
        expectSound();
    }
    world.spawner->OnObjectRemoved(object);
    world.app.RunFrame(kFrame);
    return 0;
}
