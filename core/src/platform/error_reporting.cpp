/*
 * Queues scrubbed report items and a worker thread sends them to the service one at a time. The
 * capture methods tag the type; enqueue stamps the item under the mutex and wakes the worker. run
 * pops and posts items and signals drained_ when the queue is empty with nothing in flight, which
 * is what flush waits for. sendNow bypasses the queue and reports the service's answer.
 */
#include "platform/error_reporting.hpp"

#include "common/scrub.hpp"

namespace caravell {
namespace {

constexpr std::size_t kMaxQueued = 500;  // a burst beyond this is dropped, not buffered without end
// The timeout for each post to the service.
constexpr std::chrono::milliseconds kSendTimeout{5'000};
// How long the destructor waits for the queue to drain before it stops the worker.
constexpr std::chrono::milliseconds kDrainOnExit{2'000};

}  // namespace

ErrorReportingClient::ErrorReportingClient(ErrorReportingOptions options)
    : options_(std::move(options)), worker_([this](std::stop_token stop) { run(stop); }) {}

// Drains first and then stops, so items queued shortly before destruction still get a chance to go
// out. The worker_ member's destructor then joins the thread.
ErrorReportingClient::~ErrorReportingClient() {
  flush(kDrainOnExit);
  worker_.request_stop();
  wake_.notify_all();
}

void ErrorReportingClient::captureEvent(nlohmann::json event) {
  event["type"] = "event";
  enqueue(std::move(event));
}

void ErrorReportingClient::captureLog(nlohmann::json entry) {
  entry["type"] = "log";
  enqueue(std::move(entry));
}

void ErrorReportingClient::captureTransaction(nlohmann::json transaction) {
  transaction["type"] = "transaction";
  enqueue(std::move(transaction));
}

Result<> ErrorReportingClient::sendNow(std::string_view type, nlohmann::json item, nlohmann::json asGiven) {
  item["type"] = std::string(type);
  {
    std::lock_guard lock(mutex_);
    stamp(item);
  }
  // asGiven is merged after stamping, so its fields replace any stamped field of the same name and
  // are never scrubbed.
  if (asGiven.is_object()) item.update(asGiven);
  auto sent = http_.send(envelopeRequest(item));
  if (!sent) return err(sent.error());
  // Only a 2xx answer counts as accepted.
  if (sent->status < 200 || sent->status >= 300) {
    return err(makeFailure(FailureKind::Network, "The error-reporting service answered " + std::to_string(sent->status)));
  }
  return {};
}

void ErrorReportingClient::setUser(std::optional<ReportingUser> user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
}

void ErrorReportingClient::enqueue(nlohmann::json item) {
  {
    std::lock_guard lock(mutex_);
    // When the queue is full, the new item is dropped silently and the older queued items are
    // kept.
    if (queue_.size() >= kMaxQueued) return;
    stamp(item);
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
}

void ErrorReportingClient::stamp(nlohmann::json& item) const {
  {
    item["release"] = options_.release;
    item["environment"] = options_.environment;
    if (!options_.channel.empty()) item["tags"]["release_channel"] = options_.channel;
    // The user is read when the item is stamped, so setUser affects only items captured
    // afterwards.
    if (user_) item["user"] = {{"id", user_->id}, {"email", user_->email}, {"username", user_->username}};
    // A transaction brings its own end time.
    if (!item.contains("timestamp")) item["timestamp"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // Nothing leaves the machine unscrubbed, however deep it sits.
    scrubJsonInPlace(item);
  }
}

HttpRequest ErrorReportingClient::envelopeRequest(const nlohmann::json& item) const {
  HttpRequest request;
  request.method = "POST";
  request.url = options_.address + "/api/envelope";
  request.headers["Content-Type"] = "application/json";
  // The replace handler turns invalid UTF-8 into replacement characters instead of letting dump
  // throw.
  request.body = item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  request.timeout = kSendTimeout;
  // The request is untraced, so sending a report records no span of its own.
  request.traced = false;
  return request;
}

bool ErrorReportingClient::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Answers false if the timeout passes first.
  return drained_.wait_for(lock, timeout, [this] { return queue_.empty() && !sending_; });
}

void ErrorReportingClient::run(std::stop_token stop) {
  while (true) {
    nlohmann::json item;
    {
      std::unique_lock lock(mutex_);
      // sending_ is cleared for the item just posted before emptiness is checked, so flush sees
      // the drained state only after the last send has returned.
      sending_ = false;
      if (queue_.empty()) drained_.notify_all();
      // Once stop is requested the wait no longer sleeps. It answers true while items remain, so
      // the rest are still sent, and false when the queue is empty, which ends the thread.
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      item = std::move(queue_.front());
      queue_.pop_front();
      sending_ = true;
    }
    (void)http_.send(envelopeRequest(item));  // a failed report is dropped; reporting it would loop
  }
}

}  // namespace caravell
