#pragma once
// Decrypted files the page may show for a short while, each under an unguessable
// address the transports serve ("/preview/<token>": serve over loopback HTTP, the
// desktop host in its own scheme), so file contents never travel as base64 through
// command answers. An address lives until it is released, expires or the user logs
// out; only a few live at once (the oldest goes). The token is the key: whoever
// holds it may read the file while it lives, so it is never logged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "crypto/bytes.hpp"
#include "platform/clock.hpp"

namespace caravell {

struct PreviewContent {
  std::shared_ptr<const crypto::Bytes> bytes;
  std::string contentType;  // what the transport sends as Content-Type
};

class PreviewLinks {
 public:
  static constexpr std::string_view kPathPrefix = "/preview/";
  static constexpr std::size_t kMaxLive = 4;
  static constexpr std::chrono::minutes kLifetime{10};

  explicit PreviewLinks(const Clock& clock) : clock_(clock) {}

  struct Published {
    std::string token;
    std::string address;  // kPathPrefix + token
    TimePoint expiresAt;
  };
  Published publish(crypto::Bytes bytes, std::string contentType);
  // The content of a live address's token; nothing for unknown or expired ones.
  std::optional<PreviewContent> find(std::string_view token);
  void release(std::string_view token);
  void clear();

 private:
  struct Entry {
    std::string token;
    PreviewContent content;
    TimePoint expiresAt;
  };
  void dropExpired();  // with the lock held

  const Clock& clock_;
  std::mutex mutex_;
  std::list<Entry> entries_;  // oldest first
};

// The headers every preview answer carries: never cached, never sniffed, and never
// able to run anything if opened as a page.
inline constexpr std::string_view kPreviewSecurityPolicy = "sandbox; default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'";

}  // namespace caravell
