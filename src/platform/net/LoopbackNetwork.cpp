/*
 * Runs clients and servers against each other in one process by passing packets through a single
 * time-ordered queue. A send settles at once whether the packet is lost, doubled or delayed and
 * stores its due time. Pumping later takes out what is due and calls the server's events directly,
 * while a client's share waits in its inbox until that client is serviced. Both ends share one
 * link record, found by its id, and a close marks only the closing side, so the goodbye can still
 * travel to the other. Servicing one client pumps the whole network, so server callbacks for other
 * clients can run inside it.
 */
#include "platform/net/LoopbackNetwork.h"

#include <algorithm>
#include <deque>

namespace qd {

// The server's end of its links: it turns the peer numbers the server knows into link ids. A peer
// leaves peers_ as soon as a goodbye from either side is handled, and sends to it after that are
// quietly dropped.
class LoopbackNetwork::ServerSide : public ServerLink {
public:
    ServerSide(LoopbackNetwork& network, ServerEvents& events) : events_(events), network_(network) {}

    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override {
        if (const auto link = LinkOf(peer)) network_.Send(link, false, Kind::Data, channel, bytes);
    }
    void Disconnect(PeerId peer) override { network_.CloseFromServer(*this, peer); }

    // Link ids start at 1, so 0 can stand for a peer that is unknown or already gone.
    std::uint32_t LinkOf(PeerId peer) const {
        const auto it = peers_.find(peer);
        return it == peers_.end() ? 0 : it->second;
    }

    ServerEvents& events_;
    std::map<PeerId, std::uint32_t> peers_;
    PeerId nextPeer_ = 1;

private:
    LoopbackNetwork& network_;
};

class LoopbackClient : public ClientTransport {
public:
    LoopbackClient(LoopbackNetwork& network, std::string host) : host_(std::move(host)), network_(network) {}
    ~LoopbackClient() override { Disconnect(); }

    // Returns true even when nothing serves the address; that failure comes later as an
    // Unreachable event.
    bool Connect(const std::string& address) override {
        Disconnect();
        inbox_.clear();
        link_ = network_.OpenLink(*this, address);
        return true;
    }
    void Disconnect() override {
        if (link_) network_.CloseFromClient(link_);
        link_ = 0;
    }
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        if (link_ && connected_) network_.Send(link_, true, LoopbackNetwork::Kind::Data, channel, bytes);
    }
    void Flush() override {}
    bool CanReach(const std::string& address) const override { return network_.Serves(address); }
    void Service(ClientTransportHandler& handler) override {
        network_.Pump();
        // A handler may connect elsewhere while events are being handed out; what was queued for
        // the old connection then goes with it.
        while (!inbox_.empty()) {
            Event e = std::move(inbox_.front());
            inbox_.pop_front();
            if (e.link != link_) continue;
            switch (e.kind) {
                case LoopbackNetwork::Kind::Connected:
                    // Set here and not when the packet lands in the inbox, so Send drops
                    // everything until the handler is about to hear of the connection.
                    connected_ = true;
                    handler.OnTransportConnected();
                    break;
                case LoopbackNetwork::Kind::Data:
                    handler.OnTransportReceived(e.channel, e.bytes);
                    break;
                case LoopbackNetwork::Kind::Disconnect:
                case LoopbackNetwork::Kind::Unreachable:
                    // The link is forgotten before the handler is called, so a handler that
                    // connects again at once keeps its new link_ instead of having it zeroed.
                    network_.links_.erase(link_);
                    link_ = 0;
                    connected_ = false;
                    handler.OnTransportDisconnected(e.kind == LoopbackNetwork::Kind::Unreachable);
                    break;
                default:
                    break;
            }
        }
    }

    struct Event {
        std::uint32_t link = 0;
        LoopbackNetwork::Kind kind = LoopbackNetwork::Kind::Data;
        Channel channel = Channel::Operations;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Event> inbox_;
    std::uint32_t link_ = 0;
    bool connected_ = false;
    std::string host_;

private:
    LoopbackNetwork& network_;
};

LoopbackNetwork::LoopbackNetwork(const Clock& clock, std::uint64_t seed) : clock_(clock), random_(seed) {}

// A client may outlive the network: with link_ at 0, the Disconnect in its destructor no longer
// touches network_.
LoopbackNetwork::~LoopbackNetwork() {
    for (auto& [id, link] : links_) {
        if (link.client) link.client->link_ = 0;
    }
}

ServerLink& LoopbackNetwork::AttachServer(const std::string& address, ServerEvents& server) {
    auto& slot = servers_[address];
    slot = std::make_unique<ServerSide>(*this, server);
    return *slot;
}

std::unique_ptr<ClientTransport> LoopbackNetwork::MakeClient(std::string host) {
    return std::make_unique<LoopbackClient>(*this, std::move(host));
}

// The server keeps its peer entry and may go on sending; Deliver drops those packets because the
// client side is closed. The cast needs a client that came from MakeClient.
void LoopbackNetwork::Vanish(ClientTransport& client) {
    auto& c = static_cast<LoopbackClient&>(client);
    if (const auto it = links_.find(c.link_); it != links_.end()) {
        it->second.clientOpen = false;
        it->second.serverOpen = false;
        it->second.client = nullptr;
    }
    c.link_ = 0;
    c.connected_ = false;
    c.inbox_.clear();
}

// With delay 0.05 and jitter 0.1 the sum runs from -0.05 to 0.15; the negative part becomes 0, so
// no packet is due before it was sent.
double LoopbackNetwork::Delay() {
    const double spread =
        conditions_.jitter > 0 ? std::uniform_real_distribution<double>(-1, 1)(random_) * conditions_.jitter : 0;
    return std::max(0.0, conditions_.delay + spread);
}

// A chance of 0 takes no number from random_, so switching a condition on shifts the draws that
// follow in a seeded run.
bool LoopbackNetwork::Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < p; }

std::uint32_t LoopbackNetwork::OpenLink(LoopbackClient& client, const std::string& address) {
    const std::uint32_t id = nextLink_++;
    Link& link = links_[id];
    link.client = &client;
    link.host = client.host_;
    client.connected_ = false;
    const auto server = servers_.find(address);
    if (server == servers_.end()) {
        link.serverOpen = false;
        // Nobody will answer, so the refusal is queued here, one second ahead. It bypasses Send,
        // so the link conditions and the counters leave it alone.
        queue_.push({clock_.Now() + 1.0, nextOrder_++, id, false, Kind::Unreachable, Channel::Operations, 0, {}});
        return id;
    }
    link.server = server->second.get();
    link.peer = link.server->nextPeer_++;
    link.server->peers_[link.peer] = id;
    Send(id, true, Kind::Connect, Channel::Operations, {});
    return id;
}

// The goodbye takes the reliable path, so operations sent earlier still reach the server ahead of
// it.
void LoopbackNetwork::CloseFromClient(std::uint32_t id) {
    const auto it = links_.find(id);
    if (it == links_.end()) return;
    it->second.clientOpen = false;
    it->second.client = nullptr;
    if (it->second.serverOpen) Send(id, true, Kind::Disconnect, Channel::Operations, {});
}

// The peer number stops working at once, but clientOpen stays set: packets already on their way
// and the goodbye still reach the client, whose Service then erases the link.
void LoopbackNetwork::CloseFromServer(ServerSide& server, PeerId peer) {
    const std::uint32_t id = server.LinkOf(peer);
    server.peers_.erase(peer);
    const auto it = links_.find(id);
    if (it == links_.end()) return;
    it->second.serverOpen = false;
    if (it->second.clientOpen) Send(id, false, Kind::Disconnect, Channel::Operations, {});
}

void LoopbackNetwork::Send(std::uint32_t id, bool toServer, Kind kind, Channel channel,
                           std::span<const std::uint8_t> bytes) {
    Link& link = links_[id];
    const int way = toServer ? 0 : 1;
    ++counters_.sent;
    Packet p{0, 0, id, toServer, kind, channel, 0, {bytes.begin(), bytes.end()}};
    const double now = clock_.Now();
    if (kind != Kind::Data || channel == Channel::Operations) {
        // Reliable and ordered: each loss costs one resend interval, and nothing overtakes.
        double due = now + Delay();
        // With delay 0.05, resendAfter 0.25 and two losses the packet is due at now + 0.55. One
        // sent right after it without loss would be due at now + 0.05, but is held back to now +
        // 0.55 and follows by its higher order.
        while (Chance(conditions_.loss)) {
            ++counters_.lost;
            due += conditions_.resendAfter;
        }
        due = std::max(due, link.reliableDue[way]);
        link.reliableDue[way] = due;
        p.due = due;
        p.order = nextOrder_++;
        queue_.push(std::move(p));
        return;
    }
    // Numbered before the loss draw, so a lost packet leaves a gap. The first number is 1 against
    // a deliveredSeq of 0, so the first packet passes.
    p.seq = ++link.sentSeq[way][static_cast<int>(channel)];
    if (Chance(conditions_.loss)) {
        ++counters_.lost;
        return;
    }
    if (Chance(conditions_.duplicate)) {
        ++counters_.duplicated;
        // The copy keeps seq but draws its own delay; the later of the two to arrive is dropped in
        // Deliver.
        Packet copy = p;
        copy.due = now + Delay();
        copy.order = nextOrder_++;
        queue_.push(std::move(copy));
    }
    p.due = now + Delay();
    p.order = nextOrder_++;
    queue_.push(std::move(p));
}

void LoopbackNetwork::Pump() {
    // Read once for the whole loop. A reply sent from inside Deliver with no delay is already due
    // and goes out in this same call.
    const double now = clock_.Now();
    while (!queue_.empty() && queue_.top().due <= now) {
        // top() is const, but moving the bytes out leaves due and order as they were, so pop()
        // still finds a valid heap.
        Packet p = std::move(const_cast<Packet&>(queue_.top()));
        queue_.pop();
        Deliver(p);
    }
}

void LoopbackNetwork::Deliver(Packet& p) {
    const auto it = links_.find(p.link);
    if (it == links_.end()) return;
    Link& link = it->second;
    if (p.kind == Kind::Data && p.channel != Channel::Operations) {
        // Sequenced: a packet older than one already delivered is dropped, and so is a copy.
        auto& last = link.deliveredSeq[p.toServer ? 0 : 1][static_cast<int>(p.channel)];
        if (p.seq <= last) {
            ++counters_.outOfOrder;
            return;
        }
        last = p.seq;
    }
    if (p.toServer) {
        if (!link.serverOpen || !link.server) return;
        ServerEvents& events = link.server->events_;
        switch (p.kind) {
            case Kind::Connect:
                events.OnPeerConnected(link.peer, link.host + ":" + std::to_string(p.link));
                // The client hears back one more delay later.
                Send(p.link, false, Kind::Connected, Channel::Operations, {});
                break;
            case Kind::Data:
                events.OnPeerReceived(link.peer, p.channel, p.bytes);
                break;
            case Kind::Disconnect:
                link.serverOpen = false;
                link.server->peers_.erase(link.peer);
                events.OnPeerDisconnected(link.peer, false);
                break;
            default:
                break;
        }
        // The client closed and its goodbye has now been handled, so neither side needs the link.
        if (!link.clientOpen && !link.serverOpen) links_.erase(it);
        return;
    }
    if (!link.clientOpen || !link.client) return;
    link.client->inbox_.push_back({p.link, p.kind, p.channel, std::move(p.bytes)});
}

}  // namespace qd
