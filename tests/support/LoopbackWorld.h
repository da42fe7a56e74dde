#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/CapturingLogSink.h"
#include "platform/core/Log.h"
#include "platform/net/Clock.h"
#include "platform/net/LoopbackNetwork.h"
#include "platform/net/RoomClient.h"
#include "server/MemoryDirectory.h"
#include "server/RoomServer.h"

namespace qd::testing {

// A client's clock that reads its own time: the local clock of another machine.
class ShiftedClock : public Clock {
public:
    ShiftedClock(const Clock& base, double shift) : base_(base), shift_(shift) {}
    double Now() const override { return base_.Now() + shift_; }

private:
    const Clock& base_;
    double shift_;
};

// One room server and any number of clients on the loopback network, all on one hand-driven
// clock. Step() runs frames the way the game will: dispatch, then send.
class LoopbackWorld {
public:
    static constexpr const char* kAddress = "loop:server";

    explicit LoopbackWorld(std::uint64_t seed = 7, ServerConfig config = {}) : network(clock, seed), directory(clock) {
        serverLog.AddSink(serverLines);
        config.publicAddress = kAddress;
        AddServer(kAddress, std::move(config));
    }

    RoomServer& AddServer(const std::string& address, ServerConfig config) {
        config.publicAddress = address;
        handles.push_back(directory.Join());
        servers.push_back(std::make_unique<RoomServer>(config, *handles.back(), clock, &serverLog));
        servers.back()->Attach(network.AttachServer(address, *servers.back()));
        servers.back()->Start();
        return *servers.back();
    }

    // Puts the first server's directory behind `wrap` (one that fails on purpose, say), before
    // anyone has connected.
    void WrapDirectory(const std::function<std::unique_ptr<Directory>(std::unique_ptr<Directory>)>& wrap) {
        const ServerConfig config = servers.front()->Config();
        servers.front()->Stop();
        servers.front().reset();
        handles.front() = wrap(directory.Join());
        servers.front() = std::make_unique<RoomServer>(config, *handles.front(), clock, &serverLog);
        servers.front()->Attach(network.AttachServer(kAddress, *servers.front()));
        servers.front()->Start();
    }

    RoomServer& Server() { return *servers.front(); }

    // The connection under a client, for sending what its own code never would.
    ClientTransport& TransportOf(const RoomClient& c) {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (clients[i].get() == &c) return *transports[i];
        }
        throw std::logic_error("not a client of this world");
    }

    // A client on its own machine unless `host` names one it shares.
    RoomClient& AddClient(std::string nickname = {}, const Clock* ownClock = nullptr, std::string host = {}) {
        auto transport = network.MakeClient(host.empty() ? "machine-" + std::to_string(clients.size() + 1) : host);
        transports.push_back(transport.get());
        clients.push_back(std::make_unique<RoomClient>(std::move(transport), ownClock ? *ownClock : clock));
        if (!nickname.empty()) clients.back()->SetNickname(nickname);
        return *clients.back();
    }

    static ServiceSettings Settings(const std::string& region = "eu") { return {"quadrift-test", region, kAddress}; }

    void Step(double seconds, double frame = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            clock.Advance(frame);
            network.Pump();
            for (auto& s : servers) s->Tick();
            for (auto& c : clients) c->DispatchIncoming();
            for (auto& c : clients) c->SendOutgoing();
        }
    }

    // Steps until the condition holds, for at most `limit` seconds; says whether it held.
    template <typename Condition>
    bool StepUntil(Condition condition, double limit = 10) {
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (condition()) return true;
            Step(1.0 / 60);
        }
        return condition();
    }

    // Connected and ready on the master server of `region`.
    bool Connect(RoomClient& c, const std::string& region = "eu") {
        c.Connect(Settings(region));
        return StepUntil([&] { return c.IsConnectedAndReady(); });
    }

    // The game's own road into a room: join random, and create one when none is found.
    bool JoinOrCreate(RoomClient& c, std::uint8_t maxPlayers = 4) {
        struct Creator : ServiceListener {
            RoomClient* client;
            std::uint8_t max;
            void OnJoinRandomFailed(std::int16_t, const std::string&) override {
                client->CreateRoom({max, true, true, {}});
            }
        } creator;
        creator.client = &c;
        creator.max = maxPlayers;
        c.AddListener(&creator);
        const bool asked = c.JoinRandomRoom();
        const bool in = asked && StepUntil([&] { return c.InRoom(); });
        c.RemoveListener(&creator);
        return in;
    }

    ManualClock clock{100.0};
    // What the servers write in their log.
    Log serverLog;
    std::shared_ptr<CapturingLogSink> serverLines = std::make_shared<CapturingLogSink>();
    LoopbackNetwork network;
    MemoryDirectory directory;
    std::vector<std::unique_ptr<Directory>> handles;
    std::vector<std::unique_ptr<RoomServer>> servers;
    std::vector<std::unique_ptr<RoomClient>> clients;
    std::vector<ClientTransport*> transports;
};

// The 32 bytes a drone writes (health, firing flag, position, displacement, three rotation
// bytes), the health carrying a number to tell writes apart.
inline void WriteNumberedState(StateStream& s, std::int32_t n) {
    s.WriteInt32(n);
    s.WriteBool(true);
    s.WriteFloat3(1, 2, 3);
    s.WriteFloat3(0.1f, 0, 0);
    const std::uint8_t euler[3] = {1, 2, 3};
    s.WriteBytes(euler);
}

// Writes what it is told, one line per notification, for tests to compare.
class ListenerLog : public ServiceListener {
public:
    void OnConnectedToMaster() override { lines.push_back("connected to master"); }
    void OnJoinRandomFailed(std::int16_t code, const std::string&) override {
        lines.push_back("join random failed " + std::to_string(code));
    }
    void OnCreateRoomFailed(std::int16_t code, const std::string&) override {
        lines.push_back("create failed " + std::to_string(code));
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnLeftRoom() override { lines.push_back("left"); }
    void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const Player& p) override { lines.push_back("player left " + std::to_string(p.actorNumber)); }
    void OnDisconnected(DisconnectCause cause) override {
        lines.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
    }
    void OnObjectCreated(const NetworkedObject& o) override {
        lines.push_back("created " + std::to_string(o.id) + " " + o.templateName);
    }
    void OnObjectRemoved(const NetworkedObject& o) override { lines.push_back("removed " + std::to_string(o.id)); }

    bool Has(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace qd::testing
