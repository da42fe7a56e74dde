#pragma once

// Fuzz input for the room server: a script of peer events, each
//   [kind u8][peer u8][length u8][bytes]
// kind % 4: 0 bytes on channel (peer >> 2) % 3 from peer (peer % 4 + 1), 1 connect, 2 disconnect,
// 3 enter the room the server last offered this peer (the harness knows the token, the fuzzer
// cannot). Every event moves the clock on 10 ms and ticks the server.
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <thread>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "server/MemoryDirectory.h"
#include "server/RoomServer.h"

namespace qd::fuzz {

class RecordingLink : public ServerLink {
public:
    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel != Channel::Operations) return;
        msg::Fault fault;
        const auto m = msg::DecodeServerMessage(bytes, fault);
        if (!m) std::abort();  // the server must never send what its own clients cannot read
        if (const auto* j = std::get_if<msg::JoinGame>(&*m)) offers[peer] = *j;
    }
    void Disconnect(PeerId) override {}
    std::map<PeerId, msg::JoinGame> offers;
};

// With no directory given, one in memory of the script's own. A directory that answers later
// (Redis) is waited for after every event, so that a script always plays out the same way.
inline void RunScript(std::span<const std::uint8_t> script, Directory* shared = nullptr) {
    ManualClock clock(1);
    MemoryDirectory memory(clock);
    auto own = memory.Join();
    Directory& directory = shared ? *shared : *own;
    ServerConfig config;
    config.publicAddress = "fuzz:1";
    RoomServer server(config, directory, clock);
    RecordingLink link;
    server.Attach(link);
    server.Start();
    std::size_t at = 0;
    while (at + 3 <= script.size()) {
        const std::uint8_t kind = script[at] % 4;
        const std::uint8_t who = script[at + 1];
        const std::size_t length = std::min<std::size_t>(script[at + 2], script.size() - at - 3);
        const auto bytes = script.subspan(at + 3, length);
        at += 3 + length;
        const PeerId peer = who % 4 + 1;
        switch (kind) {
            case 0:
                server.OnPeerReceived(peer, static_cast<Channel>((who >> 2) % 3), bytes);
                break;
            case 1:
                server.OnPeerConnected(peer, "fuzz");
                break;
            case 2:
                server.OnPeerDisconnected(peer, who & 0x80);
                break;
            case 3:
                if (const auto it = link.offers.find(peer); it != link.offers.end()) {
                    std::vector<std::uint8_t> enter;
                    msg::Encode(msg::ClientMessage{msg::EnterRoom{it->second.room, it->second.token, "fz"}}, enter);
                    server.OnPeerReceived(peer, Channel::Operations, enter);
                }
                break;
        }
        clock.Advance(0.01);
        server.Tick();
        for (int spins = 0; directory.Waiting() && spins < 2000; ++spins) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            server.Tick();
        }
    }
    server.Stop();
}

}  // namespace qd::fuzz
