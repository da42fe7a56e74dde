/*
 * Builds directory, handle, room server and ENet host in that order, each using an earlier one,
 * then leaves the loop to a thread. Stop() only raises a flag and joins; the thread itself stops
 * the server and drains the link. A joinable thread is what counts as running.
 */
#include "server/EmbeddedServer.h"

#include "server/EnetServerHost.h"
#include "server/MemoryDirectory.h"
#include "server/RoomServer.h"

namespace qd {

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() { Stop(); }

bool EmbeddedServer::Start(std::uint16_t port, std::string& error, ServerConfig config, Log* log) {
    if (Running()) {
        error = "already running";
        return false;
    }
    directory_ = std::make_unique<MemoryDirectory>(clock_);
    handle_ = directory_->Join();
    server_ = std::make_unique<RoomServer>(config, *handle_, clock_, log);
    host_ = std::make_unique<EnetServerHost>(*server_);
    if (!host_->Bind("127.0.0.1", port, error)) return false;
    // Read back after Bind, since port 0 is settled there.
    address_ = "127.0.0.1:" + std::to_string(host_->Port());
    server_->SetPublicAddress(address_);
    server_->Attach(*host_);
    server_->Start();
    stop_ = false;
    thread_ = std::thread([this] {
        while (!stop_.load(std::memory_order_relaxed)) host_->RunOnce(0.05);
        server_->Stop();
        host_->Drain(1.0);
    });
    return true;
}

void EmbeddedServer::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    // Users go before what they use: the handle's destructor still locks the directory.
    host_.reset();
    server_.reset();
    handle_.reset();
    directory_.reset();
}

}  // namespace qd
