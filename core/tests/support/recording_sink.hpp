#pragma once
#include <mutex>
#include <vector>

#include "common/logger.hpp"

namespace caravell::testing {

// Keeps what the logger hands to error reporting.
class RecordingSink : public ReportingSink {
 public:
  void captureEvent(nlohmann::json event) override {
    std::lock_guard lock(mutex_);
    events.push_back(std::move(event));
  }
  void captureLog(nlohmann::json entry) override {
    std::lock_guard lock(mutex_);
    logs.push_back(std::move(entry));
  }
  std::vector<nlohmann::json> events;
  std::vector<nlohmann::json> logs;

 private:
  std::mutex mutex_;
};

// Attaches a RecordingSink for the life of the object.
struct AttachedSink {
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  AttachedSink() { logging::setReportingSink(sink); }
  ~AttachedSink() { logging::setReportingSink(nullptr); }
};

}  // namespace caravell::testing
