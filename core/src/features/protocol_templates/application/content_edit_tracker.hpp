#pragma once
// When each content was last edited in this login, in memory only: a version is due
// when writing resumes after a pause of five minutes or more. Emptied at logout, so a
// restart or another login never cuts a pause version on its first save.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/clock.hpp"

namespace caravell::protocol_templates {

inline constexpr std::chrono::milliseconds kEditPauseForVersion{300'000};

class ContentEditTracker {
 public:
  explicit ContentEditTracker(const Clock& clock) : clock_(clock) {}

  // A last edit is known and at least the pause lies since it.
  bool isVersionDue(const std::string& key) const;
  void recordEdit(const std::string& key);
  void forget(const std::string& key);
  void clear();

 private:
  const Clock& clock_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, TimePoint> lastEdits_;
};

}  // namespace caravell::protocol_templates
