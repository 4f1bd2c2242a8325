#pragma once
// The command table over loopback HTTP for a browser: the UI files, one POST
// per command and a server-sent-event stream, all behind a bearer token.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <httplib.h>

#include "app/core.hpp"

namespace caravell::serve {

struct ServeOptions {
  std::string token;
  std::filesystem::path uiDir;
  int port = 0;  // 0: any free port
};

class ServeServer {
 public:
  ServeServer(Core& core, ServeOptions options);
  ~ServeServer();

  bool start();  // binds 127.0.0.1 only
  void stop();
  int port() const { return port_; }
  std::string address() const;  // http://127.0.0.1:N/?token=T

 private:
  bool authorized(const httplib::Request& req) const;
  void serveUi(const httplib::Request& req, httplib::Response& res) const;
  void streamEvents(httplib::Response& res);

  Core& core_;
  ServeOptions options_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace caravell::serve
