#pragma once

namespace qd {

// What the loopback network does to every packet, in both directions. Reliable packets are
// never lost for good: a lost one arrives one resend interval later, still in order.
struct LinkConditions {
    double loss = 0;            // share of packets lost, 0 to 1
    double delay = 0;           // one-way seconds
    double jitter = 0;          // each packet's delay is delay ± jitter, evenly spread
    double duplicate = 0;       // share of unreliable packets delivered twice
    double resendAfter = 0.25;  // seconds before a lost reliable packet is sent again
};

}  // namespace qd
