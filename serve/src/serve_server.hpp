#pragma once
// The command table over loopback HTTP for a browser: the UI files, one POST
// per command and a server-sent-event stream, all behind a bearer token.
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "app/core.hpp"
#include "bounded_server.hpp"

namespace caravell::serve {

struct ServeLimits {
  ConnectionLimits connections;
  // Streams hold their connection for as long as the page is open: a budget of
  // their own keeps connections free for commands however many tabs are open.
  std::size_t maxEventStreams = 16;
  // Commands take JSON arguments; files never come as a request body.
  std::size_t maxBodyBytes = 4 * 1024 * 1024;
  // A comment line on an idle stream, so the page notices a server that went away.
  std::chrono::milliseconds eventKeepAlive{15'000};
};

struct ServeOptions {
  std::string token;
  std::filesystem::path uiDir;
  int port = 0;  // 0: any free port
  // Origins (scheme://host:port) of another page allowed in, like the UI's dev server in front of serve.
  std::vector<std::string> extraOrigins;
  ServeLimits limits;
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
  // Decides from the request line and headers alone, before any body is read.
  bool admit(const httplib::Request& req, httplib::Response& res) const;
  bool authorized(const httplib::Request& req) const;
  void serveUi(const httplib::Request& req, httplib::Response& res) const;
  void streamEvents(httplib::Response& res);
  void servePreview(const std::string& token, httplib::Response& res) const;

  Core& core_;
  ServeOptions options_;
  BoundedServer server_;
  int port_ = 0;
  std::set<std::string> hosts_;    // Host values naming this server
  std::set<std::string> origins_;  // the page's own origins
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<std::size_t>> openStreams_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace caravell::serve
