/*
 * Builds the metrics page as one string from the room server's counters, the host's traffic and
 * admission figures, and the histogram of loop passes. Page collects the text, with a metric's
 * heading written ahead of its samples. Nothing is reset by a scrape, so totals keep growing
 * between pages.
 */
#include "server/ServerMetrics.h"

#include <cstdio>

#include "server/EnetServerHost.h"
#include "server/RoomServer.h"

namespace qd {

namespace {

// Value has an overload for whole numbers, printed exactly, and one for doubles, cut to nine
// significant digits. An argument of another integer type can be ambiguous between them, which is
// why callers convert to std::uint64_t first.
class Page {
public:
    void Head(const char* name, const char* type, const char* help) {
        text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    void Value(const std::string& name, std::uint64_t value) { text_ += name + " " + std::to_string(value) + "\n"; }
    void Value(const std::string& name, double value) {
        char number[40];
        std::snprintf(number, sizeof number, "%.9g", value);
        text_ += name + " " + number + "\n";
    }
    // Moves the text out, so it is the last call on a page.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// A negative figure shows as 0; cast directly, -1 would become 18446744073709551615.
std::uint64_t Count(std::int64_t value) { return value < 0 ? 0 : static_cast<std::uint64_t>(value); }

}  // namespace

// Raises every bucket whose bound is at least the time, so the counts are cumulative as stored. A
// pass of 0.003 s adds one to the buckets from 0.005 to 0.1 and to the last slot; one of 0.5 s
// reaches the last slot alone.
void TickHistogram::Observe(double seconds) {
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
        if (seconds <= kBounds[i]) ++cumulative_[i];
    }
    ++cumulative_.back();
    sum_ += seconds;
}

std::string MetricsPage(const RoomServer& server, const EnetServerHost& host, const TickHistogram& ticks,
                        std::uint64_t scrapesRefused) {
    Page p;
    const auto& counts = server.Counts();
    p.Head("quadrift_rooms", "gauge", "Rooms held by this process.");
    // Regions share one heading and differ by label. Rooms and players take separate loops because
    // the samples of a metric must stay together under its heading.
    for (const auto& c : counts) p.Value("quadrift_rooms{region=\"" + c.region + "\"}", Count(c.rooms));
    p.Head("quadrift_players", "gauge", "Players on this process: in rooms, or on a master server in none.");
    for (const auto& c : counts) {
        p.Value("quadrift_players{region=\"" + c.region + "\",where=\"room\"}", Count(c.playersInRooms));
        p.Value("quadrift_players{region=\"" + c.region + "\",where=\"master\"}", Count(c.playersOnMaster));
    }
    p.Head("quadrift_connections", "gauge", "Connections open now.");
    p.Value("quadrift_connections", static_cast<std::uint64_t>(server.PeerCount()));
    p.Head("quadrift_handshakes", "gauge", "Connections whose handshake is under way.");
    p.Value("quadrift_handshakes", Count(host.HalfOpen()));

    const ServerCounters& s = server.Counters();
    const auto& admitted = host.Admitted();
    const auto& traffic = host.Carried();
    p.Head("quadrift_connections_total", "counter", "Connections made since the start.");
    p.Value("quadrift_connections_total", s.connections);
    p.Head("quadrift_messages_total", "counter", "Messages received and sent.");
    p.Value("quadrift_messages_total{direction=\"in\"}", traffic.messagesIn);
    p.Value("quadrift_messages_total{direction=\"out\"}", traffic.messagesOut);
    p.Head("quadrift_bytes_total", "counter", "Payload bytes of the messages received and sent.");
    p.Value("quadrift_bytes_total{direction=\"in\"}", traffic.bytesIn);
    p.Value("quadrift_bytes_total{direction=\"out\"}", traffic.bytesOut);
    p.Head("quadrift_relayed_writes_total", "counter", "State-stream writes relayed, one per write and recipient.");
    p.Value("quadrift_relayed_writes_total", s.relayedWrites);

    p.Head("quadrift_drops_total", "counter", "What the server dropped, by cause.");
    // Causes count different things: peers, connections, messages, stream writes, batches and
    // scrapes. A sum over all of them is therefore not a number of lost peers. Each cause is
    // written even at zero, so its series exists from the first scrape.
    const std::pair<const char*, std::uint64_t> drops[] = {
        {"timeout", s.timeouts},
        {"bad_messages", s.peersDropped},
        {"not_reading", admitted.peersNotReading},
        {"address_connection_limit", admitted.refusedForSource},
        {"handshakes_busy", admitted.refusedHalfOpen},
        {"handshake_unfinished", admitted.handshakesDropped},
        {"stream_batch_late", admitted.streamBatchesSkipped},
        {"request_refused", s.refusedRequests},
        {"message_rejected", s.rejectedMessages},
        {"write_not_owned", s.foreignWrites},
        {"write_outside_room", s.strayWrites},
        {"scrape_busy", scrapesRefused},
    };
    for (const auto& [cause, n] : drops) p.Value(std::string("quadrift_drops_total{cause=\"") + cause + "\"}", n);

    p.Head("quadrift_tick_seconds", "histogram", "Work of one pass of the server loop, the wait for traffic left out.");
    const auto& cumulative = ticks.Cumulative();
    for (std::size_t i = 0; i < TickHistogram::kBounds.size(); ++i) {
        char bound[32];
        // The bound's text is part of the series' identity, so changing a bound or this format
        // starts a new series. Here 0.00025 prints as "0.00025".
        std::snprintf(bound, sizeof bound, "%g", TickHistogram::kBounds[i]);
        p.Value(std::string("quadrift_tick_seconds_bucket{le=\"") + bound + "\"}", cumulative[i]);
    }
    // The last slot counts every pass, so it serves as both the +Inf bucket and the count below,
    // and the two always agree.
    p.Value("quadrift_tick_seconds_bucket{le=\"+Inf\"}", cumulative.back());
    p.Value("quadrift_tick_seconds_sum", ticks.Sum());
    p.Value("quadrift_tick_seconds_count", cumulative.back());
    return p.Take();
}

}  // namespace qd
