/*
 * Keeps the last edit time per content key under one mutex, so concurrent saves can ask and record
 * safely.
 */
#include "features/protocol_templates/application/content_edit_tracker.hpp"

namespace caravell::protocol_templates {

bool ContentEditTracker::isVersionDue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = lastEdits_.find(key);
  // Unknown keys are never due. The `>=` comparison means a gap of exactly five minutes already
  // counts as due.
  return it != lastEdits_.end() && clock_.now() - it->second >= kEditPauseForVersion;
}

void ContentEditTracker::recordEdit(const std::string& key) {
  std::lock_guard lock(mutex_);
  lastEdits_[key] = clock_.now();
}

void ContentEditTracker::forget(const std::string& key) {
  std::lock_guard lock(mutex_);
  lastEdits_.erase(key);
}

void ContentEditTracker::clear() {
  std::lock_guard lock(mutex_);
  lastEdits_.clear();
}

}  // namespace caravell::protocol_templates
