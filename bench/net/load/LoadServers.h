#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace qd::load {

// The servers under load: started here on loopback, one per core, or named on the command line.
class LoadServers {
public:
    LoadServers() = default;
    ~LoadServers();
    LoadServers(const LoadServers&) = delete;
    LoadServers& operator=(const LoadServers&) = delete;

    // Starts `path` once per core, pinned to it with taskset, and reads the address each one
    // logs; false (and the reason in `fault`) when one does not come up.
    bool Spawn(const std::string& path, const std::vector<int>& cores, const std::vector<std::string>& extra,
               std::string& fault);
    void Adopt(const std::vector<std::string>& addresses, const std::vector<pid_t>& pids);
    // Stops the servers this started.
    void Stop();

    const std::vector<std::string>& Addresses() const { return addresses_; }
    const std::vector<pid_t>& Pids() const { return pids_; }
    // CPU seconds of each server so far; empty when their processes are not known.
    std::vector<double> CpuSeconds() const;

private:
    std::vector<std::string> addresses_;
    std::vector<pid_t> pids_;
    std::vector<pid_t> spawned_;
    std::vector<std::thread> drains_;
};

}  // namespace qd::load
