#include "serve_server.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/ui_assets.hpp"
#include "common/logger.hpp"

namespace caravell::serve {
namespace {

constexpr auto kKeepAlive = std::chrono::seconds(15);
// How long one wait lasts, so a stopping server is noticed quickly.
constexpr auto kWaitSlice = std::chrono::milliseconds(500);

bool constantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Events waiting to be written to one stream.
struct EventQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::string> frames;
  std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
};

}  // namespace

ServeServer::ServeServer(Core& core, ServeOptions options) : core_(core), options_(std::move(options)) {
  server_.Post(R"(/api/invoke/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req)) {
      res.status = 401;
      res.set_content(errorEnvelope(makeFailure(FailureKind::Auth, "Missing or wrong token", "UNAUTHORIZED")).dump(),
                      "application/json");
      return;
    }
    nlohmann::json args = req.body.empty() ? nlohmann::json::object() : nlohmann::json::parse(req.body, nullptr, false);
    nlohmann::json answer =
        args.is_discarded()
            ? errorEnvelope(makeFailure(FailureKind::Validation, "The request body is not JSON", "INVALID_ARGUMENTS"))
            : core_.invoke(req.matches[1].str(), args);
    res.set_content(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  });

  server_.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req)) {
      res.status = 401;
      return;
    }
    streamEvents(res);
  });

  server_.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { serveUi(req, res); });
}

ServeServer::~ServeServer() { stop(); }

bool ServeServer::start() {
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

void ServeServer::stop() {
  stopping_->store(true);
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServeServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + options_.token;
}

bool ServeServer::authorized(const httplib::Request& req) const {
  const std::string header = req.get_header_value("Authorization");
  static constexpr std::string_view kBearer = "Bearer ";
  if (!header.starts_with(kBearer)) return false;
  return constantTimeEquals(header.substr(kBearer.size()), options_.token);
}

void ServeServer::serveUi(const httplib::Request& req, httplib::Response& res) const {
  const auto exists = [this](const std::string& relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(options_.uiDir / relative, ec);
  };
  const auto file = resolveUiAsset(req.path, exists);
  if (!file) {
    res.status = 404;
    return;
  }
  std::ifstream in(options_.uiDir / *file, std::ios::binary);
  if (!in) {
    res.status = 404;
    res.set_content("The user interface is not built.", "text/plain");
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  res.set_header("Cache-Control", *file == "index.html" ? "no-cache" : "max-age=3600");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(content.str(), uiContentType(*file));
}

void ServeServer::streamEvents(httplib::Response& res) {
  auto queue = std::make_shared<EventQueue>();
  auto subscription = std::make_shared<EventBus::Subscription>(core_.events().subscribe([queue](const AppEvent& event) {
    {
      std::lock_guard lock(queue->mutex);
      queue->frames.push_back("data: " + event.toJson().dump() + "\n\n");
    }
    queue->ready.notify_one();
  }));
  res.set_header("Cache-Control", "no-cache");
  res.set_chunked_content_provider(
      "text/event-stream",
      [queue, stopping = stopping_](std::size_t, httplib::DataSink& sink) {
        std::unique_lock lock(queue->mutex);
        queue->ready.wait_for(lock, kWaitSlice, [&] { return !queue->frames.empty() || stopping->load(); });
        if (stopping->load()) return false;
        // A page that went away (reload, another address) frees its worker now, not at the
        // next failed write: a few quick reloads must not use up the server's workers.
        if (sink.is_writable && !sink.is_writable()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (queue->frames.empty()) {
          if (now - queue->lastWrite < kKeepAlive) return true;
          queue->lastWrite = now;
          static constexpr std::string_view kPing = ": keep-alive\n\n";
          return sink.write(kPing.data(), kPing.size());
        }
        queue->lastWrite = now;
        while (!queue->frames.empty()) {
          const std::string frame = std::move(queue->frames.front());
          queue->frames.pop_front();
          if (!sink.write(frame.data(), frame.size())) return false;
        }
        return true;
      },
      [subscription](bool) { subscription->reset(); });
}

}  // namespace caravell::serve
