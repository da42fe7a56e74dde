#include "server/EnetServerHost.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "server/RoomServer.h"

namespace qd {
namespace {

constexpr enet_uint32 kTimeoutMinimum = 3000;
constexpr enet_uint32 kTimeoutMaximum = 5000;
// Bounds the work of one RunOnce so that ticks keep coming under a flood.
constexpr int kMaxEventsPerRun = 20000;
constexpr int kSocketBuffer = 8 * 1024 * 1024;
constexpr std::chrono::microseconds kMinimumPass{1000};
// A message is refused before it is put together when it could be no message of ours; a peer
// may keep only a few such messages' worth of fragments waiting.
constexpr std::size_t kMaxWaitingBytes = 4 * kMaxOperationBytes;
constexpr double kLookInterval = 0.1;
constexpr double kReportInterval = 10.0;

// ENet calls its intercept hook with no room for our own pointer; the host being serviced on this
// thread is the one that asked.
thread_local EnetServerHost* serving = nullptr;

PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string Ip(enet_uint32 host) {
    char ip[64] = "?";
    ENetAddress address{};
    address.host = host;
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return ip;
}

std::string AddressOf(const ENetPeer* peer) {
    return Ip(peer->address.host) + ":" + std::to_string(peer->address.port);
}

bool InHandshake(ENetPeerState state) {
    return state == ENET_PEER_STATE_CONNECTING || state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
           state == ENET_PEER_STATE_CONNECTION_PENDING || state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// The bytes waiting to go to a peer, counted up to `enough`.
std::size_t QueuedBytes(ENetPeer* peer, std::size_t enough) {
    std::size_t bytes = 0;
    for (ENetListIterator it = enet_list_begin(&peer->outgoingCommands);
         it != enet_list_end(&peer->outgoingCommands) && bytes < enough; it = enet_list_next(it)) {
        bytes += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength;
    }
    return bytes;
}

}  // namespace

EnetServerHost::EnetServerHost(RoomServer& server) : server_(server) {
    // On this platform ENet's start-up does nothing and cannot fail; it is called for form.
    enet_initialize();
}

EnetServerHost::~EnetServerHost() {
    for (Socket& s : sockets_) {
        enet_host_flush(s.host);
        enet_host_destroy(s.host);
    }
}

double EnetServerHost::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

bool EnetServerHost::Bind(const std::string& host, std::uint16_t port, std::string& error, int ports) {
    ENetAddress address{};
    if (host.empty() || host == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host(&address, host.c_str()) != 0) {
        error = "cannot resolve \"" + host + "\"";
        return false;
    }
    if (ports < 1 || (port != 0 && port + ports - 1 > 65535)) {
        error = "cannot listen on " + std::to_string(ports) + " ports from " + std::to_string(port);
        return false;
    }
    for (int k = 0; k < ports; ++k) {
        address.port = port == 0 ? 0 : static_cast<enet_uint16>(port + k);
        ENetHost* h = enet_host_create(&address, kMaxPeersPerPort, kChannelCount, 0, 0);
        if (!h) {
            error = "cannot listen on " + host + ":" + std::to_string(address.port) + " (is the port in use?)";
            return false;
        }
        // Rooms write in rounds, so datagrams come in bursts; a deep socket buffer keeps a burst
        // from being dropped by the kernel. The kernel caps it at net.core.rmem_max / wmem_max.
        enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
        enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
        // Our largest message is an operation; anything larger is refused before it is put
        // together, not after.
        h->maximumPacketSize = kMaxOperationBytes;
        h->maximumWaitingData = kMaxWaitingBytes;
        h->intercept = &EnetServerHost::Intercept;
        std::uint16_t bound = h->address.port;
        if (bound == 0) {
            // ENet keeps the asked-for port; the socket knows the one it got.
            ENetAddress got{};
            if (enet_socket_get_address(h->socket, &got) == 0) bound = got.port;
        }
        sockets_.push_back({h, std::vector<double>(h->peerCount, -1.0)});
        ports_.push_back(bound);
    }
    return true;
}

int EnetServerHost::Intercept(_ENetHost* host, _ENetEvent*) {
    // 1 tells ENet the datagram was dealt with: it goes no further.
    return serving && !serving->Admit(host) ? 1 : 0;
}

bool EnetServerHost::Admit(_ENetHost* host) {
    if (host->receivedDataLength < sizeof(enet_uint16)) return true;
    enet_uint16 header = 0;
    std::memcpy(&header, host->receivedData, sizeof header);
    const enet_uint16 peerId =
        ENET_NET_TO_HOST_16(header) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Only a datagram addressed to no peer can ask for a connection.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return true;
    const ServerConfig& config = server_.Config();
    const enet_uint32 source = host->receivedAddress.host;
    int& fromSource = bySource_[source];
    if (config.maxConnectionsPerSource > 0 && fromSource >= config.maxConnectionsPerSource) {
        ++admission_.refusedForSource;
        ++refusedSince_[source];
        return false;
    }
    if (config.maxHalfOpenConnections > 0 && halfOpen_ >= config.maxHalfOpenConnections) {
        ++admission_.refusedHalfOpen;
        ++refusedHalfOpenSince_;
        return false;
    }
    // Counted at once, so that a burst cannot slip in before the next look at the peers.
    ++fromSource;
    ++halfOpen_;
    return true;
}

void EnetServerHost::LookAtPeers(double now) {
    const ServerConfig& config = server_.Config();
    bySource_.clear();
    halfOpen_ = 0;
    for (Socket& s : sockets_) {
        for (std::size_t i = 0; i < s.host->peerCount; ++i) {
            ENetPeer* peer = &s.host->peers[i];
            if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) {
                s.halfOpenSince[i] = -1;
                continue;
            }
            if (!InHandshake(peer->state)) {
                s.halfOpenSince[i] = -1;
                ++bySource_[peer->address.host];
                continue;
            }
            if (s.halfOpenSince[i] < 0) s.halfOpenSince[i] = now;
            if (now - s.halfOpenSince[i] > config.halfOpenTimeout) {
                // Never told: the sender did not finish its handshake, so it hears nothing more.
                enet_peer_reset(peer);
                s.halfOpenSince[i] = -1;
                ++admission_.handshakesDropped;
                continue;
            }
            ++bySource_[peer->address.host];
            ++halfOpen_;
        }
    }
    if (now < nextReport_) return;
    nextReport_ = now + kReportInterval;
    for (const auto& [source, refused] : refusedSince_) {
        const std::string ip = Ip(source);
        server_.Note(ip, "turned away " + std::to_string(refused) + " connection requests from " + ip + " in " +
                             std::to_string(static_cast<int>(kReportInterval)) + " s: it holds the " +
                             std::to_string(config.maxConnectionsPerSource) + " connections one address may have");
    }
    refusedSince_.clear();
    if (refusedHalfOpenSince_ > 0) {
        server_.Note("", "turned away " + std::to_string(refusedHalfOpenSince_) + " connection requests in " +
                             std::to_string(static_cast<int>(kReportInterval)) +
                             " s: " + std::to_string(config.maxHalfOpenConnections) + " handshakes were under way");
    }
    refusedHalfOpenSince_ = 0;
}

void EnetServerHost::RunOnce(double maxWait) {
    Receive(maxWait);
    Flush();
}

void EnetServerHost::ServiceEvents(_ENetHost* host, int& handled) {
    ENetEvent event;
    while (handled < kMaxEventsPerRun && enet_host_service(host, &event, 0) > 0) {
        ++handled;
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
                ++traffic_.messagesIn;
                traffic_.bytesIn += event.packet->dataLength;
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
            default:
                break;
        }
    }
}

void EnetServerHost::Receive(double maxWait) {
    if (sockets_.empty()) return;
    // Each service pass of ENet visits every peer, so passes are taken at most once a
    // millisecond: under load a pass then finds a whole millisecond of datagrams waiting instead
    // of one, and the cost per datagram stops growing with the number of peers.
    const auto sinceLast = std::chrono::steady_clock::now() - lastPass_;
    if (sinceLast < kMinimumPass) std::this_thread::sleep_for(kMinimumPass - sinceLast);
    lastPass_ = std::chrono::steady_clock::now();
    const double wait = std::clamp(std::min(maxWait, server_.NextTickIn()), 0.0, 1.0);
    std::vector<pollfd> fds;
    for (const Socket& s : sockets_) fds.push_back({s.host->socket, POLLIN, 0});
    ::poll(fds.data(), fds.size(), static_cast<int>(std::ceil(wait * 1000)));
    const auto working = std::chrono::steady_clock::now();
    serving = this;
    int handled = 0;
    for (Socket& s : sockets_) ServiceEvents(s.host, handled);
    serving = nullptr;
    for (const PeerId lagging : std::exchange(lagging_, {})) {
        ++admission_.peersNotReading;
        server_.DropPeer(lagging,
                         "it let " + std::to_string(server_.Config().maxQueuedBytesPerPeer) + " bytes pile up unread");
    }
    const double now = Now();
    if (now >= nextLook_) {
        nextLook_ = now + kLookInterval;
        LookAtPeers(now);
    }
    server_.Tick();
    receiveWork_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - working).count();
}

void EnetServerHost::Drain(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto connected = [&] {
        std::size_t n = 0;
        for (const Socket& s : sockets_) n += s.host->connectedPeers;
        return n;
    };
    ENetEvent event;
    while (connected() > 0 && std::chrono::steady_clock::now() < until) {
        for (Socket& s : sockets_) {
            while (enet_host_service(s.host, &event, sockets_.size() == 1 ? 10 : 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
    }
}

void EnetServerHost::Flush() {
    const auto working = std::chrono::steady_clock::now();
    for (Socket& s : sockets_) enet_host_flush(s.host);
    flushWork_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - working).count();
}

void EnetServerHost::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
    const auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    const std::size_t limit = server_.Config().maxQueuedBytesPerPeer;
    if (channel == Channel::Operations) {
        // A peer that lets this much pile up is not reading: what it holds goes back to others.
        if (limit > 0 && QueuedBytes(it->second, limit) >= limit) {
            if (std::find(lagging_.begin(), lagging_.end(), peer) == lagging_.end()) lagging_.push_back(peer);
            return;
        }
    } else if (limit > 0 && QueuedBytes(it->second, limit / 16) >= limit / 16) {
        // A late state is worth nothing: skip it rather than queue it.
        ++admission_.streamBatchesSkipped;
        return;
    }
    const enet_uint32 flags = channel == Channel::Operations ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!packet) return;
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    ++traffic_.messagesOut;
    traffic_.bytesOut += bytes.size();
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
