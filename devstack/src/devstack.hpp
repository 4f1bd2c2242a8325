#pragma once
// Loopback stand-ins for the external servers, each under its own path prefix
// of one origin. Used in-process by core tests and as caravell-devstack.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "core_server/account_server.hpp"
#include "error_collector.hpp"
#include "holidays/holiday_server.hpp"

namespace caravell::devstack {

struct DevstackOptions {
  int port = 0;  // 0: any free port
  std::optional<std::filesystem::path> stateDir;
};

class Devstack {
 public:
  explicit Devstack(DevstackOptions options = {});
  ~Devstack();
  Devstack(const Devstack&) = delete;
  Devstack& operator=(const Devstack&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false when the port is taken.
  bool start();
  void stop();
  // Blocks the calling thread until stop() (the executable's main loop).
  void wait();

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  ErrorCollector& errors() { return errors_; }
  AccountServer& accounts() { return accounts_; }
  HolidayServer& holidays() { return holidays_; }

 private:
  DevstackOptions options_;
  httplib::Server server_;
  ErrorCollector errors_;
  AccountServer accounts_;
  HolidayServer holidays_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace caravell::devstack
