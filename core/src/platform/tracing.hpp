#pragma once
// Performance traces: page loads and route changes the page measures, and the
// core's outgoing requests. A sampled share of them goes to the error-reporting
// service as transactions. Trace headers go only to our own servers.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell::tracing {

// Receives finished transactions; implementations scrub and send, never throw.
class SpanSink {
 public:
  virtual ~SpanSink() = default;
  virtual void captureTransaction(nlohmann::json transaction) = 0;
};

// Every trace in development builds, a fifth of them otherwise.
double sampleRateFor(std::string_view buildMode);

// Loopback addresses and https addresses on the maker's domain or any subdomain of it.
bool mayCarryTraceHeaders(const std::string& url, const std::string& makerDomain);

struct TracingOptions {
  double sampleRate = 0;
  std::string makerDomain;
};

// Without a sink (no reporting address), nothing is traced and no header is added.
void configure(std::shared_ptr<SpanSink> sink, TracingOptions options);

// Draws whether a new trace is kept; false while tracing is off.
bool sampleNewTrace();

// The trace header for a request to `url`, when that address is one of ours.
std::optional<std::string> traceHeaderFor(const std::string& url, const std::string& traceId,
                                          const std::string& spanId);

// A transaction as the service takes it. Times are milliseconds since the epoch.
struct Transaction {
  std::string name;  // "GET /core/api/user", "/profiles/:id"
  std::string op;    // "http.client", "pageload", "navigation"
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::string status = "ok";
  nlohmann::json data = nlohmann::json::object();
  std::string traceId;  // fresh when empty
  std::string spanId;   // fresh when empty
};

// Hands a kept transaction to the sink; does nothing while tracing is off.
void record(Transaction transaction) noexcept;

std::string newTraceId();  // 32 hex digits
std::string newSpanId();   // 16 hex digits

std::int64_t nowMs();

}  // namespace caravell::tracing
