#include <chrono>

#include "devstack.hpp"

namespace caravell::devstack {

Devstack::Devstack(DevstackOptions options) : options_(std::move(options)) {
  if (options_.stateDir) std::filesystem::create_directories(*options_.stateDir);
  errors_.mount(server_);
  accounts_.mount(server_);
  holidays_.mount(server_);
  server_.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":true})", "application/json");
  });
}

Devstack::~Devstack() { stop(); }

bool Devstack::start() {
  if (options_.port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!server_.bind_to_port("127.0.0.1", options_.port)) return false;
    port_ = options_.port;
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // The socket already listens; wait for the loop too, so an early stop() is not lost.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void Devstack::stop() {
  holidays_.release();  // a held answer would keep the server from stopping
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void Devstack::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace caravell::devstack
