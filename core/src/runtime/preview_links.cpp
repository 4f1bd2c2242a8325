/*
 * Keeps published contents in a list, oldest first, under one mutex. publish appends an entry
 * under a fresh token, and find and release look entries up by token. Expired entries are swept on
 * each publish and find rather than by a timer.
 */
#include "runtime/preview_links.hpp"

#include <algorithm>

#include "crypto/random.hpp"

namespace caravell {

PreviewLinks::Published PreviewLinks::publish(crypto::Bytes bytes, std::string contentType) {
  Published published{.token = randomHex(32), .address = {}, .expiresAt = clock_.now() + kLifetime};
  published.address = std::string(kPathPrefix) + published.token;
  std::lock_guard lock(mutex_);
  dropExpired();
  while (entries_.size() >= kMaxLive) entries_.pop_front();
  entries_.push_back(Entry{.token = published.token,
                           .content = {.bytes = std::make_shared<const crypto::Bytes>(std::move(bytes)),
                                       .contentType = std::move(contentType)},
                           .expiresAt = published.expiresAt});
  return published;
}

std::optional<PreviewContent> PreviewLinks::find(std::string_view token) {
  std::lock_guard lock(mutex_);
  dropExpired();
  const auto it = std::ranges::find_if(entries_, [&](const Entry& e) { return e.token == token; });
  if (it == entries_.end()) return std::nullopt;
  // Copies the shared_ptr, so the caller's bytes stay readable even if the entry is released or
  // evicted afterwards.
  return it->content;
}

void PreviewLinks::release(std::string_view token) {
  std::lock_guard lock(mutex_);
  entries_.remove_if([&](const Entry& e) { return e.token == token; });
}

void PreviewLinks::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void PreviewLinks::dropExpired() {
  const auto now = clock_.now();
  // An entry whose expiresAt equals now already counts as expired.
  entries_.remove_if([&](const Entry& e) { return e.expiresAt <= now; });
}

}  // namespace caravell
