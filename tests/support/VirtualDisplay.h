#pragma once

#include <sys/types.h>
#include <memory>
#include <string>

namespace qd {

// A private X server in memory (Xvfb), so the game's window can open where there is no screen:
// tests, benchmarks and screenshots on a build machine. Drawing goes through Mesa's software
// rasteriser there.
class VirtualDisplay {
public:
    // Starts the server at width x height (24-bit colour) on a display number taken from the
    // process id, moving on to the next numbers while they are taken, and waits until it takes
    // connections. Then points this process (and what it starts) at it: DISPLAY, with SDL on
    // X11, Mesa in software and SDL's sound on its silent driver. Null, with the reason in
    // `error`, when Xvfb is missing or will not start.
    static std::unique_ptr<VirtualDisplay> Start(int width, int height, std::string& error);
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Stops the server.
    ~VirtualDisplay();

    int Number() const { return number_; }
    // ":N", as DISPLAY wants it.
    std::string Name() const { return ":" + std::to_string(number_); }

private:
    VirtualDisplay(pid_t server, int number) : server_(server), number_(number) {}

    pid_t server_;
    int number_;
};

}  // namespace qd
