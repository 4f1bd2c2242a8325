#pragma once
// Byte buffers, their text forms, and secrets that are wiped when they go.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caravell::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view asText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Lower-case hex, two digits per byte.
std::string toHex(ByteView bytes);
// Refuses odd lengths and anything but hex digits (either case).
std::optional<Bytes> fromHex(std::string_view text);

// Standard Base64 with padding.
std::string base64Encode(ByteView bytes);
// Strict: standard alphabet, padded, no whitespace.
std::optional<Bytes> base64Decode(std::string_view text);

// Overwrites memory in a way the compiler may not drop.
void wipe(void* data, std::size_t size);

// Text that holds a secret (passphrase, password, token): wiped when it goes
// or is cleared. Copies are separate secrets, each wiped on its own.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string value) : value_(std::move(value)) {}
  explicit SecretString(std::string_view value) : value_(value) {}
  explicit SecretString(const char* value) : value_(value) {}
  SecretString(const SecretString& other) : value_(other.value_) {}
  SecretString(SecretString&& other) noexcept : value_(other.value_) { other.clear(); }
  SecretString& operator=(const SecretString& other);
  SecretString& operator=(SecretString&& other) noexcept;
  ~SecretString() { clear(); }

  std::string_view view() const { return value_; }
  ByteView bytes() const { return asBytes(value_); }
  bool empty() const { return value_.empty(); }
  std::size_t size() const { return value_.size(); }
  void clear() noexcept;

 private:
  std::string value_;
};

// Key material: wiped when it goes or is cleared.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : value_(size) {}
  explicit SecretBytes(ByteView value) : value_(value.begin(), value.end()) {}
  SecretBytes(const SecretBytes& other) : value_(other.value_) {}
  SecretBytes(SecretBytes&& other) noexcept : value_(std::move(other.value_)) { other.value_.clear(); }
  SecretBytes& operator=(const SecretBytes& other);
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes() { clear(); }

  ByteView view() const { return value_; }
  std::uint8_t* data() { return value_.data(); }
  const std::uint8_t* data() const { return value_.data(); }
  std::size_t size() const { return value_.size(); }
  bool empty() const { return value_.empty(); }
  void clear() noexcept;

 private:
  Bytes value_;
};

}  // namespace caravell::crypto
