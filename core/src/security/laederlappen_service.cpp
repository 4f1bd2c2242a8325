/*
 * Turns a password, lock salt and surrogate into the database passphrase through bcrypt on a
 * worker, and keeps the current passphrase and user context under a mutex. A generation counter,
 * raised at logout, lets a derivation that was waiting on bcrypt see that it is stale and drop its
 * result. Vault checks are HMACs over the salt, surrogate and user id, and device-key encryption
 * is passed straight to DeviceKeyService.
 */
#include "security/laederlappen_service.hpp"

#include "common/logger.hpp"
#include "crypto/digest.hpp"

namespace caravell::security {
namespace {

// Length of a bcrypt hash string; a hash of any other length yields no passphrase.
constexpr std::size_t kBcryptHashLength = 60;

const Logger& keyLog() {
  static const Logger logger = createLogger("laederlappen");
  return logger;
}

}  // namespace

// Example: "1-20-255" gives {1, 20, 255}. "", "1--2", "1-", "-1" and "256" give nothing, because
// an empty part or a value above 255 returns at once. Leading zeros are accepted, so "007" gives
// 7.
std::optional<std::vector<std::uint8_t>> surrogateToBytes(std::string_view surrogate) {
  std::vector<std::uint8_t> bytes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(surrogate.find('-', start), surrogate.size());
    const std::string_view part = surrogate.substr(start, end - start);
    if (part.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 255) return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
    if (end == surrogate.size()) return bytes;
    start = end + 1;
  }
}

std::optional<crypto::SecretString> xorWithSurrogate(const std::vector<std::uint8_t>& surrogateBytes,
                                                     std::string_view hashText) {
  if (hashText.size() < kLaederlappenLength) return std::nullopt;
  // Takes the last 32 characters, which for a 60-character hash are characters 28 to 59. Surrogate
  // bytes past the 32nd are unused, and a shorter surrogate pads with 0, leaving those hash
  // characters unchanged.
  const std::string_view tail = hashText.substr(hashText.size() - kLaederlappenLength);
  std::string utf8;
  utf8.reserve(kLaederlappenLength * 2);
  for (std::size_t i = 0; i < kLaederlappenLength; ++i) {
    const std::uint8_t pad = i < surrogateBytes.size() ? surrogateBytes[i] : 0;
    const auto code = static_cast<std::uint8_t>(pad ^ static_cast<std::uint8_t>(tail[i]));
    // Code points 0–255 in UTF-8: one byte below 0x80, two above.
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  crypto::SecretString out(std::move(utf8));
  return out;
}

LaederlappenService::LaederlappenService(DeviceKeyService& deviceKey, BcryptWorker& worker)
    : deviceKey_(deviceKey), worker_(worker) {}

std::optional<crypto::SecretString> LaederlappenService::generateUserLaederlappen(
    const crypto::SecretString& userPassword, std::string_view lockSalt, std::string_view surrogate) {
  // Taken before the long bcrypt wait and compared afterwards to detect a logout in between.
  const std::uint64_t generation = generation_.load();
  const auto surrogateBytes = surrogateToBytes(surrogate);
  if (!surrogateBytes) {
    keyLog().warn("surrogate does not parse; no passphrase derived");
    return std::nullopt;
  }
  Result<std::string> hash = err(FailureKind::Encryption, "no answer");
  try {
    // get() blocks until the worker answers; an exception from the worker or the future becomes an
    // ordinary failure.
    hash = worker_.computeBcryptHash(userPassword, std::string(kBcryptPrefix) + std::string(lockSalt)).get();
  } catch (const std::exception& e) {
    hash = err(FailureKind::Encryption, std::string("BCrypt worker error: ") + e.what());
  }
  // Checked before the failure test, so a stale result is logged as discarded whether or not
  // bcrypt succeeded.
  if (generation != generation_.load()) {
    keyLog().info("a passphrase derivation finished after logout; discarded");
    if (hash) crypto::wipe(hash->data(), hash->size());
    return std::nullopt;
  }
  if (!hash) {
    keyLog().warn("passphrase derivation failed:", hash.error().message);
    return std::nullopt;
  }
  std::optional<crypto::SecretString> passphrase;
  // The hash is wiped in every case, including when its length is wrong and no passphrase is
  // produced.
  if (hash->size() == kBcryptHashLength) passphrase = xorWithSurrogate(*surrogateBytes, *hash);
  crypto::wipe(hash->data(), hash->size());
  return passphrase;
}

bool LaederlappenService::setLaederlappen(crypto::SecretString laederlappen, nlohmann::json user) {
  std::lock_guard lock(mutex_);
  current_ = std::move(laederlappen);
  user_ = std::move(user);
  return true;
}

std::optional<crypto::SecretString> LaederlappenService::getCurrentLaederlappen() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller's passphrase lives on after a later clear.
  return current_;
}

std::optional<nlohmann::json> LaederlappenService::getUserContext() const {
  std::lock_guard lock(mutex_);
  return user_;
}

void LaederlappenService::setUserContext(nlohmann::json user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
}

bool LaederlappenService::isUserAuthenticated() const {
  std::lock_guard lock(mutex_);
  return current_.has_value() && user_.has_value();
}

void LaederlappenService::clearAllLaederlappen() {
  {
    std::lock_guard lock(mutex_);
    // The generation is raised under the lock, but the worker is stopped after the lock is
    // released, so readers are not blocked while it shuts down.
    ++generation_;
    current_.reset();  // SecretString wipes itself
    user_.reset();
  }
  worker_.terminateBcryptWorker();
}

std::string LaederlappenService::generateVaultCheck(const crypto::SecretString& laederlappen,
                                                    std::string_view lockSalt, std::string_view surrogate,
                                                    std::string_view userId) {
  std::string message;
  message.reserve(lockSalt.size() + surrogate.size() + userId.size() + 2);
  message.append(lockSalt).append(":").append(surrogate).append(":").append(userId);
  return crypto::toHex(crypto::hmacSha256(laederlappen.bytes(), crypto::asBytes(message)));
}

bool LaederlappenService::verifyVaultCheck(std::string_view expectedVaultCheck,
                                           const crypto::SecretString& laederlappen, std::string_view lockSalt,
                                           std::string_view surrogate, std::string_view userId) {
  const std::string actual = generateVaultCheck(laederlappen, lockSalt, surrogate, userId);
  // A constant-time comparison, so timing does not reveal how many leading characters match.
  return crypto::constantTimeEquals(expectedVaultCheck, actual);
}

Result<std::string> LaederlappenService::encryptLaederlappen(const crypto::SecretString& laederlappen) {
  return deviceKey_.encryptLaederlappen(laederlappen);
}

Result<crypto::SecretString> LaederlappenService::decryptLaederlappen(std::string_view encrypted) {
  return deviceKey_.decryptLaederlappen(encrypted);
}

}  // namespace caravell::security
