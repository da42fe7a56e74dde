#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace qd::testing {

struct RunResult {
    int code = -1;
    std::string out;  // standard output and error together
};

// Runs one of the project's programs (quadrift, quadrift-server, quadrift-load) as a user
// would, with these command-line arguments; `environment` goes before it on the command line
// (as `env -u DISPLAY`, say).
inline RunResult RunProgram(const std::string& program, const std::string& arguments,
                            const std::string& environment = {}) {
    const std::string command =
        environment + " " + std::string(QD_BINARY_DIR) + "/" + program + " " + arguments + " 2>&1";
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline RunResult Quadrift(const std::string& arguments, const std::string& environment = {}) {
    return RunProgram("quadrift", arguments, environment);
}

}  // namespace qd::testing
