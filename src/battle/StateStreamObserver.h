#pragma once

#include "platform/net/ServiceTypes.h"
#include "platform/net/StateStream.h"

namespace qd {

// A component whose state a networked object streams: the owner's is asked to write, the
// others' are handed what the owner wrote.
class StateStreamObserver {
public:
    virtual ~StateStreamObserver() = default;
    virtual void OnStateStream(StateStream& stream, const MessageInfo& info) = 0;
};

}  // namespace qd
