/*
 * Steps a group of room clients from the calling thread, first dispatching what has arrived for
 * all of them and then sending what they have to say, until time runs out or a condition holds.
 * Connect, Create and JoinRandom start a request on one client and keep the whole group going
 * while they wait for it. No server is stepped here, so it has to make progress by itself.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/EnetClientTransport.h"
#include "platform/net/RoomClient.h"

namespace qd::testing {

// Room clients over real UDP, stepped together in real time like frames of several games.
class UdpClients {
public:
    RoomClient& Add(const std::string& nickname = {}) {
        // Held by pointer, so the reference returned stays good when the vector grows.
        clients.push_back(std::make_unique<RoomClient>(std::make_unique<EnetClientTransport>(), clock));
        if (!nickname.empty()) clients.back()->SetNickname(nickname);
        return *clients.back();
    }

    void Step(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // One round runs even for zero seconds.
        do {
            for (auto& c : clients) c->DispatchIncoming();
            for (auto& c : clients) c->SendOutgoing();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < until);
    }

    // Generous limits: these run beside many other tests on a loaded machine.
    template <typename Condition>
    bool StepUntil(Condition condition, double limit = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (std::chrono::steady_clock::now() < until) {
            if (condition()) return true;
            Step(0.005);
        }
        // Asked once more, since the last Step may have brought it about.
        return condition();
    }

    bool Connect(RoomClient& c, const std::string& address, const std::string& region = "eu") {
        // A request refused at once returns false without waiting out the limit.
        return c.Connect({"quadrift-test", region, address}) && StepUntil([&] { return c.IsConnectedAndReady(); });
    }

    bool Create(RoomClient& c, std::uint8_t max) {
        return c.CreateRoom({max, true, true, {}}) && StepUntil([&] { return c.InRoom(); });
    }

    bool JoinRandom(RoomClient& c) {
        return c.JoinRandomRoom() && StepUntil([&] { return c.InRoom(); });
    }

    SteadyClock clock;
    std::vector<std::unique_ptr<RoomClient>> clients;
};

}  // namespace qd::testing
