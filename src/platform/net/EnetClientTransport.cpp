#include "platform/net/EnetClientTransport.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/net/NetAddress.h"

namespace qd {
namespace {

// A peer that hears nothing back for this long is gone (milliseconds).
constexpr enet_uint32 kTimeoutMinimum = 3000;
constexpr enet_uint32 kTimeoutMaximum = 5000;
constexpr std::chrono::seconds kReachCheckInterval{1};

// A datagram socket connected to the address: the kernel picks a route or says there is none,
// and nothing goes on the wire.
bool RouteExists(std::uint32_t host, std::uint16_t port) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = host;
    to.sin_port = htons(port);
    const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    close(s);
    return ok;
}

}  // namespace

EnetClientHost::EnetClientHost(std::size_t maxConnections, const std::string& from) {
    // On this platform ENet's start-up does nothing and cannot fail; it is called for form.
    enet_initialize();
    ENetAddress local{};
    if (!from.empty() && enet_address_set_host(&local, from.c_str()) != 0) return;
    host_ = enet_host_create(from.empty() ? nullptr : &local, maxConnections, kChannelCount, 0, 0);
    // No message of a server's is larger than an operation: a server that sends one larger is
    // refused before it is put together.
    if (host_) {
        host_->maximumPacketSize = kMaxOperationBytes;
        host_->maximumWaitingData = 4 * kMaxOperationBytes;
    }
    // A host of many connections takes their batches in bursts; give the socket room for them.
    if (host_ && maxConnections > 8) {
        const int buffer = static_cast<int>(std::min<std::size_t>(maxConnections * 4096, 8 * 1024 * 1024));
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, buffer);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, buffer);
    }
}

EnetClientHost::~EnetClientHost() {
    if (!host_) return;
    for (std::size_t i = 0; i < host_->peerCount; ++i) host_->peers[i].data = nullptr;
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

void EnetClientHost::Pump() {
    if (!host_) return;
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
        auto* transport = static_cast<EnetClientTransport*>(event.peer ? event.peer->data : nullptr);
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (transport) transport->Deliver(EnetClientTransport::Kind::Connected, Channel::Operations, {}, false);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (transport && event.channelID < kChannelCount) {
                    transport->Deliver(EnetClientTransport::Kind::Received, static_cast<Channel>(event.channelID),
                                       {event.packet->data, event.packet->dataLength}, false);
                }
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (transport) {
                    event.peer->data = nullptr;
                    // ENet reports a lost or refused peer with data 0; a peer that said goodbye with 1.
                    transport->Deliver(EnetClientTransport::Kind::Disconnected, Channel::Operations, {},
                                       event.data == 0);
                }
                break;
            default:
                break;
        }
    }
}

void EnetClientHost::Flush() {
    if (host_) enet_host_flush(host_);
}

// A few slots: a connection being closed keeps its slot until the server has acknowledged the
// goodbye, while the next one (master to game server, say) is already being made.
EnetClientTransport::EnetClientTransport() : host_(std::make_shared<EnetClientHost>(4)), ownsHost_(true) {}

EnetClientTransport::EnetClientTransport(const std::string& from)
    : host_(std::make_shared<EnetClientHost>(4, from)), ownsHost_(true) {}

EnetClientTransport::EnetClientTransport(std::shared_ptr<EnetClientHost> shared)
    : host_(std::move(shared)), ownsHost_(false) {}

EnetClientTransport::~EnetClientTransport() { Disconnect(); }

bool EnetClientTransport::Connect(const std::string& text) {
    Disconnect();
    inbox_.clear();
    const auto parsed = NetAddress::Parse(text);
    if (!parsed || !host_->Ok()) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, parsed->host.c_str()) != 0) return false;
    address.port = parsed->port;
    peer_ = enet_host_connect(host_->Raw(), &address, kChannelCount, 0);
    if (!peer_) return false;
    peer_->data = this;
    enet_peer_timeout(peer_, 0, kTimeoutMinimum, kTimeoutMaximum);
    return true;
}

void EnetClientTransport::Disconnect() {
    if (!peer_) return;
    peer_->data = nullptr;
    if (connected_) {
        enet_peer_disconnect(peer_, 1);
    } else {
        enet_peer_reset(peer_);
    }
    host_->Flush();
    peer_ = nullptr;
    connected_ = false;
}

void EnetClientTransport::Send(Channel channel, std::span<const std::uint8_t> bytes) {
    if (!peer_ || !connected_) return;
    const enet_uint32 flags = channel == Channel::Operations ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet && enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
}

void EnetClientTransport::Flush() {
    if (ownsHost_) host_->Flush();
}

bool EnetClientTransport::CanReach(const std::string& text) const {
    const auto now = std::chrono::steady_clock::now();
    if (text == reach_.address && now < reach_.until) return reach_.reachable;
    if (text != reach_.address) reach_ = {text, 0, false, {}};
    reach_.until = now + kReachCheckInterval;
    const auto parsed = NetAddress::Parse(text);
    if (!parsed) return reach_.reachable = false;
    if (reach_.host == 0) {
        ENetAddress address{};
        if (enet_address_set_host(&address, parsed->host.c_str()) != 0) return reach_.reachable = false;
        reach_.host = address.host;
    }
    return reach_.reachable = RouteExists(reach_.host, parsed->port);
}

void EnetClientTransport::Deliver(Kind kind, Channel channel, std::span<const std::uint8_t> bytes, bool timedOut) {
    if (kind == Kind::Connected && peer_) {
        // Streams are dropped by the network or not at all: ENet's own throttle never thins them.
        enet_peer_throttle_configure(peer_, 5000, 2, 0);
    }
    inbox_.push_back({kind, channel, {bytes.begin(), bytes.end()}, timedOut});
}

void EnetClientTransport::Service(ClientTransportHandler& handler) {
    if (ownsHost_) host_->Pump();
    while (!inbox_.empty()) {
        Event e = std::move(inbox_.front());
        inbox_.pop_front();
        switch (e.kind) {
            case Kind::Connected:
                connected_ = true;
                handler.OnTransportConnected();
                break;
            case Kind::Received:
                handler.OnTransportReceived(e.channel, e.bytes);
                break;
            case Kind::Disconnected:
                peer_ = nullptr;
                connected_ = false;
                inbox_.clear();
                handler.OnTransportDisconnected(e.timedOut);
                return;
        }
    }
}

}  // namespace qd
