#pragma once

#include <string>

namespace qd {

// A virtual X display of our own (Xvfb), for drawing where there is no screen: tests, benchmarks
// and screenshots on a build machine. The server picks a free display number itself, so several
// can run side by side; it is stopped with this object.
class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() { Stop(); }

    // False with the reason when Xvfb is missing or does not come up within a few seconds.
    bool Start(int width, int height, std::string& error);
    void Stop();
    bool Running() const { return pid_ > 0; }
    // ":N", for DISPLAY.
    const std::string& DisplayName() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
};

}  // namespace qd
