#include "platform/net/RoomClients.h"

#include "platform/net/Clock.h"
#include "platform/net/EnetClientTransport.h"
#include "platform/net/LoopbackNetwork.h"
#include "platform/net/RoomClient.h"

namespace qd {

namespace {

// The clock (and network) come first among the bases, so they are made before the client that
// runs on them and go after it.
struct OwnClock {
    SteadyClock clock;
};

class UdpRoomClient : private OwnClock, public RoomClient {
public:
    UdpRoomClient() : RoomClient(std::make_unique<EnetClientTransport>(), clock) {}
};

struct EmptyNetwork {
    SteadyClock clock;
    LoopbackNetwork network{clock};
};

class UnconnectedRoomClient : private EmptyNetwork, public RoomClient {
public:
    UnconnectedRoomClient() : RoomClient(network.MakeClient(), clock) {}
};

}  // namespace

std::unique_ptr<RoomService> MakeUdpRoomClient() { return std::make_unique<UdpRoomClient>(); }

std::unique_ptr<RoomService> MakeUnconnectedRoomClient() { return std::make_unique<UnconnectedRoomClient>(); }

}  // namespace qd
