/*
 * Process-wide tracing switch and helpers: configure stores a sink and options in one
 * mutex-guarded state, and sampleNewTrace, traceHeaderFor and record each copy what they need
 * under the lock and work outside it. A missing sink turns all three off. Whether a request may
 * carry the header is decided from the URL text alone: loopback, or https on the maker domain.
 */
#include "platform/tracing.hpp"

#include <algorithm>
#include <mutex>

#include "crypto/random.hpp"
#include "platform/http_client.hpp"

namespace caravell::tracing {
namespace {

struct TracingState {
  std::mutex mutex;
  std::shared_ptr<SpanSink> sink;
  TracingOptions options;
};

TracingState& state() {
  static TracingState s;
  return s;
}

std::string lowerCase(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// Only the exact text "development" samples everything.
double sampleRateFor(std::string_view buildMode) { return buildMode == "development" ? 1.0 : 0.2; }

bool mayCarryTraceHeaders(const std::string& url, const std::string& makerDomain) {
  if (isLoopbackHttpUrl(url)) return true;
  static const std::string kScheme = "https://";
  // An empty maker domain leaves loopback as the only eligible address; the scheme is compared
  // case-insensitively.
  if (makerDomain.empty() || lowerCase(url.substr(0, kScheme.size())) != kScheme) return false;
  std::string authority = url.substr(kScheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // "user@host" would hide the real host.
  if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return false;
  authority = lowerCase(authority.substr(0, authority.find(':')));
  const std::string domain = lowerCase(makerDomain);
  // The dot is required, so "badexample.org" does not match "example.org".
  return authority == domain || (authority.size() > domain.size() && authority.ends_with("." + domain));
}

void configure(std::shared_ptr<SpanSink> sink, TracingOptions options) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
  s.options = std::move(options);
}

bool sampleNewTrace() {
  double rate = 0;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.sink) return false;
    rate = s.options.sampleRate;
  }
  if (rate >= 1.0) return true;
  if (rate <= 0.0) return false;
  std::uint8_t bytes[4];
  try {
    fillRandom(bytes);
  } catch (...) {
    return false;  // no trace rather than a failed request
  }
  const std::uint32_t draw = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                             (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  // The 32-bit draw over 2^32 lies in [0, 1); at a rate of 0.2, draws up to 858993459 are kept.
  return static_cast<double>(draw) / 4294967296.0 < rate;
}

std::optional<std::string> traceHeaderFor(const std::string& url, const std::string& traceId,
                                          const std::string& spanId) {
  std::string domain;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.sink) return std::nullopt;
    domain = s.options.makerDomain;
  }
  if (!mayCarryTraceHeaders(url, domain)) return std::nullopt;
  // The W3C traceparent form: version 00, then the trace and span ids, then flag 01 (sampled).
  return "00-" + traceId + "-" + spanId + "-01";
}

void record(Transaction t) noexcept {
  try {
    std::shared_ptr<SpanSink> sink;
    {
      auto& s = state();
      std::lock_guard lock(s.mutex);
      // The pointer is copied under the lock so a concurrent configure cannot release the sink
      // while it is in use.
      sink = s.sink;
    }
    if (!sink) return;
    if (t.traceId.empty()) t.traceId = newTraceId();
    if (t.spanId.empty()) t.spanId = newSpanId();
    // timestamp is never earlier than start_timestamp.
    sink->captureTransaction({
        {"transaction", t.name},
        {"start_timestamp", t.startMs},
        {"timestamp", std::max(t.endMs, t.startMs)},
        {"contexts", {{"trace", {{"trace_id", t.traceId}, {"span_id", t.spanId}, {"op", t.op}, {"status", t.status}}}}},
        {"data", t.data},
    });
  } catch (...) {
    // A lost trace is only lost.
  }
}

std::string newTraceId() { return randomHex(16); }
std::string newSpanId() { return randomHex(8); }

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace caravell::tracing
