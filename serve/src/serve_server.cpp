#include "serve_server.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "app/ui_assets.hpp"
#include "runtime/command_arguments.hpp"
#include "common/logger.hpp"

namespace caravell::serve {
namespace {

// How long one wait lasts, so a stopping server is noticed quickly.
constexpr auto kWaitSlice = std::chrono::milliseconds(500);

bool constantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string lowercase(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The page's content-security policy is the one its index.html carries for the desktop
// window; here it also goes out as a header, where frame-ancestors takes effect.
std::string pagePolicy(const std::filesystem::path& uiDir) {
  std::ifstream in(uiDir / "index.html", std::ios::binary);
  std::ostringstream html;
  html << in.rdbuf();
  static const std::regex kMeta(R"re(<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)")re",
                                std::regex::icase);
  std::smatch match;
  const std::string text = html.str();
  // Without a built page there is nothing a policy could allow.
  std::string policy = std::regex_search(text, match, kMeta) ? match[1].str() : "default-src 'none'";
  return policy + "; frame-ancestors 'none'";
}

// Events waiting to be written to one stream.
struct EventQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::string> frames;
  std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
};

}  // namespace

ServeServer::ServeServer(Core& core, ServeOptions options)
    : core_(core), options_(std::move(options)), server_(options_.limits.connections) {
  server_.set_default_headers({
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      // The start address carries the token.
      {"Referrer-Policy", "no-referrer"},
      {"Content-Security-Policy", pagePolicy(options_.uiDir)},
  });
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return admit(req, res) ? httplib::Server::HandlerResponse::Unhandled : httplib::Server::HandlerResponse::Handled;
  });
  // A client that waits for "100 Continue" hears the refusal instead and never sends the body.
  server_.set_expect_100_continue_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return admit(req, res) ? 100 : res.status; });

  server_.Post(R"(/api/invoke/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json args = req.body.empty() ? nlohmann::json::object() : parseCommandArguments(req.body);
    nlohmann::json answer =
        args.is_discarded()
            ? errorEnvelope(makeFailure(FailureKind::Validation, "The request body is not JSON", "INVALID_ARGUMENTS"))
            : core_.invoke(req.matches[1].str(), args);
    res.set_content(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  });

  server_.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) { streamEvents(res); });

  server_.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  // No bearer header: an <img> or <video> cannot send one. The unguessable, short-lived token is the key.
  server_.Get(R"(/preview/([0-9a-f]{64}))",
              [this](const httplib::Request& req, httplib::Response& res) { servePreview(req.matches[1].str(), res); });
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
  // Only names of this server: a page elsewhere whose name was pointed at 127.0.0.1 must not get in.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const std::string authority = host + ":" + std::to_string(port_);
    hosts_.insert(authority);
    origins_.insert("http://" + authority);
  }
  for (const std::string& origin : options_.extraOrigins) {
    origins_.insert(lowercase(origin));
    hosts_.insert(lowercase(origin.substr(origin.find("://") + 3)));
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

bool ServeServer::admit(const httplib::Request& req, httplib::Response& res) const {
  // Every refusal closes the connection: a body it may have announced is never read.
  const auto refuse = [&res](int status, const std::string& body, const char* type = "text/plain") {
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(body, type);
    BoundedServer::closeAfterAnswer();
    return false;
  };
  if (req.get_header_value_count("Host") != 1 || !hosts_.contains(lowercase(req.get_header_value("Host")))) {
    return refuse(403, "Unknown host");
  }
  const bool api = req.path.starts_with("/api/");
  if (api) {
    if (req.has_header("Origin") && !origins_.contains(req.get_header_value("Origin"))) {
      return refuse(403, "Cross-site request");
    }
    if (!authorized(req)) {
      return refuse(401, errorEnvelope(makeFailure(FailureKind::Auth, "Missing or wrong token", "UNAUTHORIZED")).dump(),
                    "application/json");
    }
  }
  const bool chunked = req.has_header("Transfer-Encoding");
  const std::size_t lengths = req.get_header_value_count("Content-Length");
  const std::string length = req.get_header_value("Content-Length");
  if (!(req.method == "POST" && req.path.starts_with("/api/invoke/"))) {
    if (req.method != "GET" && req.method != "HEAD") return refuse(405, "Method not allowed");
    if (chunked || lengths > 1 || (lengths == 1 && length != "0")) return refuse(400, "No body expected");
    return true;
  }
  // A body without a length would be read until the client closes.
  if (chunked || lengths != 1) return refuse(411, "Length required");
  if (length.empty() || length.size() > 12 ||
      !std::ranges::all_of(length, [](char c) { return c >= '0' && c <= '9'; })) {
    return refuse(400, "Bad length");
  }
  if (std::stoull(length) > options_.limits.maxBodyBytes) return refuse(413, "Body too large");
  return true;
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
  res.set_content(content.str(), uiContentType(*file));
}

void ServeServer::servePreview(const std::string& token, httplib::Response& res) const {
  const auto content = core_.previews().find(token);
  if (!content) {
    res.status = 404;
    return;
  }
  res.headers.erase("Content-Security-Policy");
  res.set_header("Content-Security-Policy", std::string(kPreviewSecurityPolicy));
  res.set_header("Cache-Control", "no-store");
  // Served from the shared bytes in slices: a large video is not copied per request.
  const auto bytes = content->bytes;
  res.set_content_provider(bytes->size(), content->contentType,
                           [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             constexpr std::size_t kSlice = 1 << 20;
                             const std::size_t n = std::min({length, kSlice, bytes->size() - offset});
                             return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, n);
                           });
}

void ServeServer::streamEvents(httplib::Response& res) {
  if (openStreams_->fetch_add(1) >= options_.limits.maxEventStreams) {
    openStreams_->fetch_sub(1);
    res.status = 503;
    res.set_header("Retry-After", "1");
    res.set_content("Too many event streams", "text/plain");
    return;
  }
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
      [queue, stopping = stopping_, keepAlive = options_.limits.eventKeepAlive](std::size_t, httplib::DataSink& sink) {
        std::deque<std::string> frames;
        {
          std::unique_lock lock(queue->mutex);
          queue->ready.wait_for(lock, kWaitSlice, [&] { return !queue->frames.empty() || stopping->load(); });
          frames.swap(queue->frames);
        }
        // Writes happen outside the lock: a slow page must never hold up whoever publishes.
        if (stopping->load()) return false;
        // A page that went away (reload, another address) frees its connection now, not at the
        // next failed write: a few quick reloads must not use up the stream budget.
        if (sink.is_writable && !sink.is_writable()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (frames.empty()) {
          if (now - queue->lastWrite < keepAlive) return true;
          queue->lastWrite = now;
          static constexpr std::string_view kPing = ": keep-alive\n\n";
          return sink.write(kPing.data(), kPing.size());
        }
        queue->lastWrite = now;
        for (const std::string& frame : frames) {
          if (!sink.write(frame.data(), frame.size())) return false;
        }
        return true;
      },
      [subscription, streams = openStreams_](bool) {
        subscription->reset();
        streams->fetch_sub(1);
      });
}

}  // namespace caravell::serve
