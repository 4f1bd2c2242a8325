// The transport against clients that misbehave: a real ServeServer on loopback,
// spoken to over raw sockets so every byte and its timing is the test's own.
#include "serve_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/preview_links.hpp"
#include "support/temp_dir.hpp"

namespace caravell::serve {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: only says whether the server answered (or closed) at all.
constexpr auto kBound = 10s;
// Every server the fixture starts gets this token, and text() sends it as the bearer; without it
// any /api/ request is answered 401.
constexpr std::string_view kToken = "serve-test-token";
// Written into the fixture's index.html, so the server's page policy is this text with ";
// frame-ancestors 'none'" appended, which is what the security-header test expects.
constexpr std::string_view kUiPolicy = "default-src 'self'; script-src 'self'; object-src 'none'";

// One parsed answer head, plus its body when a Content-Length came with it; a chunked event
// stream's bytes stay in the client's pending buffer.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // Returns an empty string for a missing header; the name must be given in lower case because
  // answer() stores names lowered.
  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

// One raw connection to the server.
class Client {
 public:
  // A failed connect is only recorded in connected_; later sends and reads on that socket fail, so
  // ask() then returns nothing.
  explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  // Loops because one ::send may take only part of the data; MSG_NOSIGNAL turns a write to a
  // connection the server closed into an error instead of SIGPIPE, which lets the upload test stop
  // its loop.
  bool send(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The next answer (a "100 Continue" counts as one); nothing if the connection
  // closed or stayed silent first. A streamed body is left to readUntil.
  std::optional<Answer> answer() {
    // Reads until the blank line that ends a head; bytes past it stay in pending_ for the next
    // answer() (after a 100 Continue) or for readUntil.
    std::size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
      if (!receive()) return std::nullopt;
    }
    std::istringstream head(pending_.substr(0, end));
    pending_.erase(0, end + 4);
    Answer answer;
    std::string line;
    std::getline(head, line);
    // Only HTTP/1.1 status lines count; the code is the three characters after "HTTP/1.1 ", e.g.
    // "HTTP/1.1 411 Length Required" gives 411.
    if (!line.starts_with("HTTP/1.1 ")) return std::nullopt;
    answer.status = std::stoi(line.substr(9, 3));
    while (std::getline(head, line)) {
      // getline splits on '\n' alone, so each header line still ends in '\r'.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
      // The value starts after the colon's spaces; a header name seen twice keeps its last value.
      answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    // With no Content-Length (a 100 Continue, a chunked stream) the body stays empty and nothing
    // more is read.
    if (const std::string length = answer.header("content-length"); !length.empty()) {
      const std::size_t size = std::stoul(length);
      while (pending_.size() < size) {
        if (!receive()) return std::nullopt;
      }
      answer.body = pending_.substr(0, size);
      pending_.erase(0, size);
    }
    return answer;
  }

  // Searches everything buffered so far, including bytes an earlier answer() left behind, before
  // reading more.
  bool readUntil(std::string_view needle) {
    while (pending_.find(needle) == std::string::npos) {
      if (!receive()) return false;
    }
    return true;
  }

  // Whether the server closed the connection (end of stream or reset) within the bound.
  bool closedByServer() {
    // Data that still arrives is read and thrown away; only a recv of zero or an error counts as
    // closed, and silence until the bound counts as not closed.
    const auto deadline = Clock::now() + kBound;
    while (Clock::now() < deadline) {
      if (!ready(deadline)) return false;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) return true;
    }
    return false;
  }

  // Whether something (an answer or the end) came within `wait`; paces a slow sender.
  bool heardWithin(std::chrono::milliseconds wait) { return ready(Clock::now() + wait); }

 private:
  // Polls for readable input until the deadline; a deadline already past becomes a zero wait, one
  // check without blocking. A closed or reset connection also counts as readable.
  bool ready(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{fd_, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count()))) > 0;
  }
  // Fails on silence for the whole bound, on end of stream and on error; otherwise appends what
  // came to pending_.
  bool receive() {
    if (!ready(Clock::now() + kBound)) return false;
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  bool connected_ = false;
  // Bytes received but not yet consumed by answer() or readUntil.
  std::string pending_;
};

// The defaults make an admitted command: an authorized POST to app.info with body "{}" and
// Content-Length 2. A body of nullopt sends no Content-Length, so a test can put its own in
// headers.
struct Request {
  std::string method = "POST";
  std::string path = "/api/invoke/app.info";
  // withHost false leaves the header out altogether, which is not the same as giving another host.
  std::optional<std::string> host;  // this server's 127.0.0.1:port unless set
  bool withHost = true;
  bool withToken = true;
  std::vector<std::string> headers;
  std::optional<std::string> body = "{}";  // sent with its Content-Length
};

class NoOpener : public Opener {
 public:
  Result<> openUrl(const std::string&) override { return {}; }
};

// Idle and request timeouts of 300 ms let the idle and slow-header tests finish well inside
// kBound; a 64 KiB body cap makes an over-cap length cheap to announce.
ServeLimits quickLimits() {
  ServeLimits limits;
  limits.connections.idleTimeout = 300ms;
  limits.connections.requestTimeout = 300ms;
  limits.connections.writeTimeout = 2s;
  limits.maxBodyBytes = 64 * 1024;
  return limits;
}

class ServeServerTest : public ::testing::Test {
 protected:
  // The index.html must exist before any ServeServer is built, since its constructor reads the
  // page policy from that file once.
  ServeServerTest()
      : core(CoreOptions{.config = buildTimeConfig(),
                         .paths = resolveAppPaths(dir.path() / "data"),
                         .opener = std::make_shared<NoOpener>(),
                         .logToFile = false}) {
    std::filesystem::create_directories(dir.path() / "ui");
    std::ofstream(dir.path() / "ui" / "index.html")
        << "<!doctype html><html><head><meta http-equiv=\"Content-Security-Policy\" content=\"" << kUiPolicy
        << "\" /></head><body></body></html>";
  }

  // Port 0 lets the server bind any free port; a failed start fails the test through ASSERT_TRUE.
  void start(ServeLimits limits = quickLimits()) {
    server = std::make_unique<ServeServer>(
        core, ServeOptions{.token = std::string(kToken), .uiDir = dir.path() / "ui", .port = 0, .limits = limits});
    ASSERT_TRUE(server->start());
  }

  std::string ownHost() const { return "127.0.0.1:" + std::to_string(server->port()); }

  std::string text(const Request& request) const {
    std::string out = request.method + " " + request.path + " HTTP/1.1\r\n";
    if (request.withHost) out += "Host: " + request.host.value_or(ownHost()) + "\r\n";
    if (request.withToken) out += "Authorization: Bearer " + std::string(kToken) + "\r\n";
    for (const auto& header : request.headers) out += header + "\r\n";
    if (request.body) out += "Content-Length: " + std::to_string(request.body->size()) + "\r\n";
    out += "\r\n";
    if (request.body) out += *request.body;
    return out;
  }

  std::optional<Answer> ask(Client& client, const Request& request) {
    if (!client.send(text(request))) return std::nullopt;
    return client.answer();
  }
  // A fresh connection per request, closed when the Client goes out of scope.
  std::optional<Answer> ask(const Request& request) {
    Client client(server->port());
    return ask(client, request);
  }

  // Only the stream's head is parsed here; events follow as chunked data, read with readUntil.
  std::optional<Answer> openStream(Client& client) {
    return ask(client, {.method = "GET", .path = "/api/events", .body = std::nullopt});
  }

  testing::TempDir dir;
  Core core;
  std::unique_ptr<ServeServer> server;
};

TEST_F(ServeServerTest, AnswersOnlyTheNamesOfThisServer) {
  start();
  const std::string port = std::to_string(server->port());
  struct Case {
    std::string host;
    int status;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:" + port, 200},
      {"localhost:" + port, 200},
      {"LocalHost:" + port, 200},
      {"evil.example", 403},
      {"evil.example:" + port, 403},
      {"127.0.0.1", 403},
      {"localhost", 403},
      {"127.0.0.1:" + std::to_string(server->port() + 1), 403},
      {"127.0.0.1:" + port + ".evil.example", 403},
  };
  // Each host is tried as an authorized command and as a tokenless page request, since admit
  // checks Host before anything that depends on the path.
  for (const Case& c : cases) {
    for (const Request& request :
         {Request{.host = c.host},
          Request{.method = "GET", .path = "/", .host = c.host, .withToken = false, .body = std::nullopt}}) {
      const auto answer = ask(request);
      ASSERT_TRUE(answer) << c.host << " " << request.path;
      EXPECT_EQ(answer->status, c.status) << c.host << " " << request.path;
    }
  }
  // No Host header gives a count of 0 and a second Host gives a count of 2; both are refused even
  // though the second request also carries the right name.
  const auto hostless = ask({.withHost = false});
  ASSERT_TRUE(hostless);
  EXPECT_EQ(hostless->status, 403);
  const auto twoHosts = ask({.headers = {"Host: evil.example"}});
  ASSERT_TRUE(twoHosts);
  EXPECT_EQ(twoHosts->status, 403);
}

// An absent Origin is let in, since admit only checks the header when present; "null", https and
// another port are not among the allowed origins.
TEST_F(ServeServerTest, RefusesCommandsAndEventsFromOtherOrigins) {
  start();
  const std::string port = std::to_string(server->port());
  struct Case {
    std::string origin;  // empty: no Origin header
    int status;
  };
  const std::vector<Case> cases = {
      {"", 200},
      {"http://127.0.0.1:" + port, 200},
      {"http://localhost:" + port, 200},
      {"http://evil.example", 403},
      {"null", 403},
      {"https://127.0.0.1:" + port, 403},
      {"http://127.0.0.1:" + std::to_string(server->port() + 1), 403},
  };
  for (const Case& c : cases) {
    std::vector<std::string> headers;
    if (!c.origin.empty()) headers.push_back("Origin: " + c.origin);
    const auto command = ask({.headers = headers});
    ASSERT_TRUE(command) << c.origin;
    EXPECT_EQ(command->status, c.status) << c.origin;
    // Only refused origins are retried on the event stream, showing that the origin check covers
    // it as well as commands.
    if (c.status == 200) continue;
    const auto events = ask({.method = "GET", .path = "/api/events", .headers = headers, .body = std::nullopt});
    ASSERT_TRUE(events) << c.origin;
    EXPECT_EQ(events->status, c.status) << c.origin;
  }
}

// The extra origin adds both its origin and its host:port to the allowed sets, so Host
// localhost:5173 is admitted. With another port, the unknown Host gives 403, and so does the
// unknown Origin under this server's own Host.
TEST_F(ServeServerTest, LetsInOnlyTheOriginItWasToldOf) {
  ServeLimits limits = quickLimits();
  server = std::make_unique<ServeServer>(core, ServeOptions{.token = std::string(kToken),
                                                            .uiDir = dir.path() / "ui",
                                                            .extraOrigins = {"http://localhost:5173"},
                                                            .limits = limits});
  ASSERT_TRUE(server->start());
  struct Case {
    std::string host;
    std::string origin;
    int status;
  };
  const std::vector<Case> cases = {
      {"localhost:5173", "http://localhost:5173", 200},
      {ownHost(), "http://localhost:5173", 200},
      {"localhost:5174", "http://localhost:5174", 403},
      {ownHost(), "http://localhost:5174", 403},
  };
  for (const Case& c : cases) {
    const auto answer = ask({.host = c.host, .headers = {"Origin: " + c.origin}});
    ASSERT_TRUE(answer) << c.host << " " << c.origin;
    EXPECT_EQ(answer->status, c.status) << c.host << " " << c.origin;
  }
}

// Refused answers (401 without a token, 403 for a foreign host) carry the default headers too, not
// only pages and commands.
TEST_F(ServeServerTest, EveryAnswerCarriesTheSecurityHeaders) {
  start();
  const std::vector<Request> requests = {
      {.method = "GET", .path = "/", .withToken = false, .body = std::nullopt},
      {.method = "GET", .path = "/profiles", .withToken = false, .body = std::nullopt},
      {},
      {.withToken = false},
      {.host = "evil.example"},
  };
  for (const Request& request : requests) {
    const auto answer = ask(request);
    ASSERT_TRUE(answer) << request.path;
    EXPECT_EQ(answer->header("x-content-type-options"), "nosniff") << request.path;
    EXPECT_EQ(answer->header("x-frame-options"), "DENY") << request.path;
    EXPECT_EQ(answer->header("content-security-policy"), std::string(kUiPolicy) + "; frame-ancestors 'none'")
        << request.path;
  }
}

TEST_F(ServeServerTest, TheRightTokenStillGetsTheCommandAnswered) {
  start();
  const auto answer = ask({});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["value"]["name"], "Caravell");

  const auto unauthorized = ask({.withToken = false});
  ASSERT_TRUE(unauthorized);
  EXPECT_EQ(unauthorized->status, 401);
  EXPECT_EQ(nlohmann::json::parse(unauthorized->body)["error"]["code"], "UNAUTHORIZED");
}

// Only the request line and headers go out: an answer proves the server decided
// without waiting for the body, and the closed connection that it will never read it.
TEST_F(ServeServerTest, RefusesBodiesFromTheHeadersAlone) {
  start();
  // One byte above the cap: 65537 with quickLimits.
  const std::string overCap = std::to_string(quickLimits().maxBodyBytes + 1);
  struct Case {
    std::string name;
    Request request;
    int status;
  };
  // For the API the token is checked before the length, so "no token" is 401 whatever length it
  // announces. "huge" has 12 digits and passes the digit check, then exceeds the cap (413);
  // "beyond any number" has 23 digits, more than 12, so it is refused as a bad length (400) before
  // stoull could overflow; "-1" fails the digit check.
  const std::vector<Case> cases = {
      {"no token", {.withToken = false, .headers = {"Content-Length: 60000"}, .body = std::nullopt}, 401},
      {"no token, waits to continue",
       {.withToken = false, .headers = {"Content-Length: 60000", "Expect: 100-continue"}, .body = std::nullopt},
       401},
      {"over the cap", {.headers = {"Content-Length: " + overCap}, .body = std::nullopt}, 413},
      {"huge", {.headers = {"Content-Length: 250000000000"}, .body = std::nullopt}, 413},
      {"beyond any number", {.headers = {"Content-Length: 99999999999999999999999"}, .body = std::nullopt}, 400},
      {"over the cap, waits to continue",
       {.headers = {"Content-Length: " + overCap, "Expect: 100-continue"}, .body = std::nullopt},
       413},
      {"chunked", {.headers = {"Transfer-Encoding: chunked"}, .body = std::nullopt}, 411},
      {"no length", {.body = std::nullopt}, 411},
      {"two lengths", {.headers = {"Content-Length: 10", "Content-Length: 20"}, .body = std::nullopt}, 411},
      {"odd length", {.headers = {"Content-Length: -1"}, .body = std::nullopt}, 400},
      {"to the page",
       {.path = "/", .withToken = false, .headers = {"Content-Length: 60000"}, .body = std::nullopt},
       405},
      {"with a page request",
       {.method = "GET", .path = "/", .withToken = false, .headers = {"Content-Length: 60000"}, .body = std::nullopt},
       400},
      {"other method", {.method = "PUT", .headers = {"Content-Length: 60000"}, .body = std::nullopt}, 405},
  };
  for (const Case& c : cases) {
    Client client(server->port());
    const auto answer = ask(client, c.request);
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    // The connection closes after each refusal, so the announced body is never read.
    EXPECT_TRUE(client.closedByServer()) << c.name;
  }
}

// 200 MiB announced without a token: the server answers 401 and closes, so the sends begin failing
// before the whole amount goes out.
TEST_F(ServeServerTest, ARefusedUploadStopsLongBeforeItsEnd) {
  start();
  constexpr std::size_t kAnnounced = 200 * 1024 * 1024;
  Client client(server->port());
  ASSERT_TRUE(client.send(
      text({.withToken = false, .headers = {"Content-Length: " + std::to_string(kAnnounced)}, .body = std::nullopt})));
  const std::string chunk(64 * 1024, 'x');
  std::size_t sent = 0;
  while (sent < kAnnounced && client.send(chunk)) sent += chunk.size();
  EXPECT_LT(sent, kAnnounced);
}

TEST_F(ServeServerTest, TakesABodyUpToTheCap) {
  start();
  const std::size_t cap = quickLimits().maxBodyBytes;
  // Bodies of exactly 2 bytes and exactly the cap, "{}" padded with spaces, so the cap itself is
  // accepted; admit refuses only a length above maxBodyBytes.
  for (const std::size_t size : {std::size_t{2}, cap}) {
    std::string body = "{}";
    body.append(size - body.size(), ' ');
    const auto answer = ask({.body = body});
    ASSERT_TRUE(answer) << size;
    EXPECT_EQ(answer->status, 200) << size;
  }
  Client client(server->port());
  // An admitted request that waits to continue hears 100 first, then sends its body and reads the
  // real answer on the same connection.
  ASSERT_TRUE(client.send(text({.headers = {"Content-Length: 2", "Expect: 100-continue"}, .body = std::nullopt})));
  const auto goOn = client.answer();
  ASSERT_TRUE(goOn);
  EXPECT_EQ(goOn->status, 100);
  ASSERT_TRUE(client.send("{}"));
  const auto answer = client.answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(ServeServerTest, ConnectionsOverTheCapAreRefusedNotQueued) {
  // Default limits give a 30 s idle timeout, so the four held connections stay open throughout.
  ServeLimits limits;  // long idle timeout: the held connections must stay
  limits.connections.maxConnections = 4;
  start(limits);
  std::vector<std::unique_ptr<Client>> held;
  for (std::size_t i = 0; i < limits.connections.maxConnections; ++i) {
    held.push_back(std::make_unique<Client>(server->port()));
    const auto answer = ask(*held.back(), {});
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
  }
  {
    // The fifth connection gets an immediate 503 answer instead of waiting for a slot.
    Client over(server->port());
    const auto answer = ask(over, {});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
  }
  // A freed connection is usable again; it frees once the server sees the close, so ask until then.
  held.pop_back();
  // A fresh connection per try until one is answered 200 or the bound runs out.
  const auto deadline = Clock::now() + kBound;
  std::optional<Answer> answer;
  while (Clock::now() < deadline && !(answer && answer->status == 200)) answer = ask({});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(ServeServerTest, IdleConnectionsAreClosed) {
  start();
  // Never sends a byte; the 300 ms timeouts must close it. The kept-alive client below is closed
  // the same way after its answer.
  Client silent(server->port());
  ASSERT_TRUE(silent.connected());
  EXPECT_TRUE(silent.closedByServer());

  Client keptAlive(server->port());
  const auto answer = ask(keptAlive, {});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(keptAlive.closedByServer());
}

TEST_F(ServeServerTest, SlowHeadersAreDropped) {
  start();
  struct Case {
    std::string name;
    std::chrono::milliseconds pace;  // between bytes; 0: the rest never comes
  };
  // Each byte comes well within any per-read timeout: only a deadline for the whole request drops it.
  for (const Case& c : {Case{"stalled", 0ms}, Case{"trickling", 20ms}}) {
    Client client(server->port());
    // The header line is left open, so the request is never complete.
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\nHost: " + ownHost() + "\r\nX-Slow: "));
    if (c.pace > 0ms) {
      const auto deadline = Clock::now() + kBound;
      // One byte per pace interval until the server answers or closes; each byte arrives within 20
      // ms, so only the 300 ms deadline for the whole request can end it.
      while (Clock::now() < deadline && !client.heardWithin(c.pace) && client.send("a")) {
      }
    }
    EXPECT_TRUE(client.closedByServer()) << c.name;
  }
}

// Eight streams stay under the default budget of 16 streams and cap of 64 connections; eight
// commands sent at once from their own threads must all still be answered.
TEST_F(ServeServerTest, EightEventStreamsLeaveCommandsAnswering) {
  start();
  std::vector<std::unique_ptr<Client>> streams;
  for (int i = 0; i < 8; ++i) {
    streams.push_back(std::make_unique<Client>(server->port()));
    const auto answer = openStream(*streams.back());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(answer->header("content-type"), "text/event-stream");
  }
  std::vector<std::thread> askers;
  std::vector<int> statuses(8, 0);
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    // Each thread writes only its own slot, so statuses needs no lock.
    askers.emplace_back([&, i] {
      if (const auto answer = ask({})) statuses[i] = answer->status;
    });
  }
  for (auto& asker : askers) asker.join();
  EXPECT_EQ(statuses, std::vector<int>(8, 200));

  // The published event reaches every open stream's subscription; readUntil finds its name in each
  // stream's bytes.
  core.events().publish("serve-test.ping", {{"n", 1}});
  for (auto& stream : streams) EXPECT_TRUE(stream->readUntil("serve-test.ping"));
}

TEST_F(ServeServerTest, EventStreamsHaveTheirOwnBudget) {
  ServeLimits limits = quickLimits();
  // With a budget of two streams the third gets 503, while a command on another connection is
  // still answered 200.
  limits.maxEventStreams = 2;
  start(limits);
  auto first = std::make_unique<Client>(server->port());
  Client second(server->port());
  for (Client* client : {first.get(), &second}) {
    const auto answer = openStream(*client);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
  }
  Client third(server->port());
  const auto refused = openStream(third);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(ask({}).value().status, 200);

  // A closed page gives its stream back once the server notices; ask until then.
  first.reset();
  const auto deadline = Clock::now() + kBound;
  std::optional<Answer> answer;
  while (Clock::now() < deadline && !(answer && answer->status == 200)) {
    Client again(server->port());
    answer = openStream(again);
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}


// A preview address needs no bearer token (an <img> cannot send one): it answers while it
// lives, in slices for players, and never again once released; a made-up token finds nothing.
TEST_F(ServeServerTest, APreviewAnswersWhileItLivesAndNeverAfter) {
  start();
  const std::string text = "%PDF-1.4 preview bytes";
  // The returned address is the /preview/ path to request; the token is what release() takes.
  const auto published = core.previews().publish(crypto::Bytes(text.begin(), text.end()), "application/pdf");
  const Request get{.method = "GET", .path = published.address, .withToken = false, .body = std::nullopt};

  const auto whole = ask(get);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, text);
  EXPECT_EQ(whole->header("content-type"), "application/pdf");
  EXPECT_EQ(whole->header("cache-control"), "no-store");
  EXPECT_EQ(whole->header("x-content-type-options"), "nosniff");
  // The preview answer replaces the page policy with its own and is not to be stored by caches.
  EXPECT_EQ(whole->header("content-security-policy"), std::string(kPreviewSecurityPolicy));

  Request slice = get;
  // A range of 5 to 11 takes both ends, so 7 bytes: text.substr(5, 7), answered 206.
  slice.headers = {"Range: bytes=5-11"};
  const auto part = ask(slice);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, text.substr(5, 7));

  core.previews().release(published.token);
  // Both the released token and one never published (64 times 'a') answer 404, and neither body
  // holds the preview's bytes.
  for (const std::string& path : {published.address, "/preview/" + std::string(64, 'a')}) {
    const auto gone = ask({.method = "GET", .path = path, .withToken = false, .body = std::nullopt});
    ASSERT_TRUE(gone) << path;
    EXPECT_EQ(gone->status, 404) << path;
    EXPECT_EQ(gone->body.find("preview bytes"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace caravell::serve
