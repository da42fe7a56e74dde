#include "server/EnetServerHost.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "server/RoomServer.h"

namespace qd {
namespace {

constexpr enet_uint32 kTimeoutMinimum = 3000;
constexpr enet_uint32 kTimeoutMaximum = 5000;
// Bounds the work of one RunOnce so that ticks keep coming under a flood.
constexpr int kMaxEventsPerRun = 20000;
constexpr int kSocketBuffer = 8 * 1024 * 1024;
constexpr std::chrono::microseconds kMinimumPass{1000};

PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string AddressOf(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

}  // namespace

EnetServerHost::EnetServerHost(RoomServer& server) : server_(server) {
    // On this platform ENet's start-up does nothing and cannot fail; it is called for form.
    enet_initialize();
}

EnetServerHost::~EnetServerHost() {
    if (host_) {
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
}

bool EnetServerHost::Bind(const std::string& host, std::uint16_t port, std::string& error) {
    ENetAddress address{};
    if (host.empty() || host == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host(&address, host.c_str()) != 0) {
        error = "cannot resolve \"" + host + "\"";
        return false;
    }
    address.port = port;
    host_ = enet_host_create(&address, kMaxPeers, kChannelCount, 0, 0);
    if (!host_) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + " (is the port in use?)";
        return false;
    }
    // Rooms write in rounds, so datagrams come in bursts; a deep socket buffer keeps a burst
    // from being dropped by the kernel. The kernel caps it at net.core.rmem_max / wmem_max.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
    port_ = host_->address.port;
    if (port_ == 0) {
        // ENet keeps the asked-for port; the socket knows the one it got.
        ENetAddress bound{};
        if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
    }
    return true;
}

void EnetServerHost::RunOnce(double maxWait) {
    Receive(maxWait);
    Flush();
}

void EnetServerHost::Receive(double maxWait) {
    if (!host_) return;
    // Each service pass of ENet visits every peer, so passes are taken at most once a
    // millisecond: under load a pass then finds a whole millisecond of datagrams waiting instead
    // of one, and the cost per datagram stops growing with the number of peers.
    const auto sinceLast = std::chrono::steady_clock::now() - lastPass_;
    if (sinceLast < kMinimumPass) std::this_thread::sleep_for(kMinimumPass - sinceLast);
    lastPass_ = std::chrono::steady_clock::now();
    const double wait = std::clamp(std::min(maxWait, server_.NextTickIn()), 0.0, 1.0);
    ENetEvent event;
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(std::ceil(wait * 1000)));
    for (int handled = 0; got > 0 && handled < kMaxEventsPerRun; ++handled) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const PeerId id = nextPeer_++;
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                peers_[id] = event.peer;
                enet_peer_timeout(event.peer, 0, kTimeoutMinimum, kTimeoutMaximum);
                enet_peer_throttle_configure(event.peer, 5000, 2, 0);
                server_.OnPeerConnected(id, AddressOf(event.peer));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.peer->data && event.channelID < kChannelCount) {
                    server_.OnPeerReceived(IdOf(event.peer), static_cast<Channel>(event.channelID),
                                           {event.packet->data, event.packet->dataLength});
                }
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (event.peer->data) {
                    const PeerId id = IdOf(event.peer);
                    event.peer->data = nullptr;
                    peers_.erase(id);
                    server_.OnPeerDisconnected(id, event.data == 0);
                }
                break;
            default: break;
        }
        got = enet_host_service(host_, &event, 0);
    }
    server_.Tick();
}

void EnetServerHost::Drain(double seconds) {
    if (!host_) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    ENetEvent event;
    while (host_->connectedPeers > 0 && std::chrono::steady_clock::now() < until) {
        while (enet_host_service(host_, &event, 10) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
}

void EnetServerHost::Flush() {
    if (host_) enet_host_flush(host_);
}

void EnetServerHost::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    const enet_uint32 flags = channel == Channel::Operations ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet && enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
}

void EnetServerHost::Disconnect(PeerId peer) {
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    // After what is queued, so the goodbye gets there first.
    enet_peer_disconnect_later(it->second, 0);
    peers_.erase(it);
}

}  // namespace qd
