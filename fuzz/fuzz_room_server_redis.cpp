// The room server fed any script of peers, as fuzz_room_server is, on a shared directory in a
// real redis-server (run_with_redis.sh starts one and names it in QD_FUZZ_REDIS): the scripts
// that keep the seats of a region never fail, and the server never sends what a client cannot
// read.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "RoomServerScript.h"
#include "platform/core/Log.h"
#include "platform/core/LogSink.h"
#include "server/RedisDirectory.h"

namespace {

// A script error means our Lua met data it did not expect: that is a fault to report.
class ScriptFailures : public qd::LogSink {
public:
    void Write(qd::LogLevel level, std::string_view line) override {
        if (level != qd::LogLevel::Debug && line.find("script failed") != std::string_view::npos) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            std::abort();
        }
    }
};

qd::SteadyClock wallClock;
qd::Log failures;
std::unique_ptr<qd::RedisDirectory> directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* where = std::getenv("QD_FUZZ_REDIS");
    const auto address = where ? qd::NetAddress::Parse(where) : std::nullopt;
    if (!address) {
        std::fprintf(stderr,
                     "fuzz_room_server_redis: QD_FUZZ_REDIS names no HOST:PORT (run it through run_with_redis.sh)\n");
        std::exit(2);
    }
    failures.AddSink(std::make_shared<ScriptFailures>());
    directory = std::make_unique<qd::RedisDirectory>(*address, wallClock, &failures);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qd::fuzz::RunScript({data, size}, directory.get());
    return 0;
}
