// A room server fed any sequence of connections, messages and departures from four peers: it
// never crashes and never sends what a client could not read.
#include "RoomServerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qd::fuzz::RunScript({data, size});
    return 0;
}
