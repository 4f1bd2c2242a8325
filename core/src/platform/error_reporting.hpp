#pragma once
// Sends error events and structured log entries to the error-reporting service,
// scrubbed of personal data, from a background thread. Never blocks or throws
// into the caller; a lost report is only lost.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/logger.hpp"
#include "common/result.hpp"
#include "platform/http_client.hpp"
#include "platform/tracing.hpp"

namespace caravell {

struct ErrorReportingOptions {
  std::string address;      // base address of the service; reports go to address + "/api/envelope"
  std::string release;      // application version
  std::string environment;  // build mode
  std::string channel;      // release channel tag; empty outside the desktop app
};

struct ReportingUser {
  std::string id;
  std::string email;
  std::string username;
};

class ErrorReportingClient : public ReportingSink, public tracing::SpanSink {
 public:
  explicit ErrorReportingClient(ErrorReportingOptions options);
  ~ErrorReportingClient() override;

  void captureEvent(nlohmann::json event) override;
  void captureLog(nlohmann::json entry) override;
  void captureTransaction(nlohmann::json transaction) override;
  // Sends one item of the given type now and says whether the service took it
  // (the feedback form tells its user). `item` is scrubbed; the fields of `asGiven`
  // are added after that, unchanged: what the user chose to send on purpose (a
  // contact address, a screenshot, which scrubbing would corrupt).
  Result<> sendNow(std::string_view type, nlohmann::json item, nlohmann::json asGiven = nlohmann::json::object());
  void setUser(std::optional<ReportingUser> user);

  // Waits until everything queued so far was sent (or failed), at most `timeout`.
  bool flush(std::chrono::milliseconds timeout);

 private:
  void enqueue(nlohmann::json item);
  // Adds release, environment, channel, user and time, then scrubs. Call with the mutex held.
  void stamp(nlohmann::json& item) const;
  HttpRequest envelopeRequest(const nlohmann::json& item) const;
  void run(std::stop_token stop);

  ErrorReportingOptions options_;
  HttpClient http_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable drained_;
  std::deque<nlohmann::json> queue_;
  bool sending_ = false;
  std::optional<ReportingUser> user_;
  std::jthread worker_;
};

}  // namespace caravell
