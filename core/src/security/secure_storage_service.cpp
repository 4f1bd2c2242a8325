/*
 * Keeps login state in the vault as string records: global session tokens, per-user offline
 * credentials, per-user remember-me data, and global keys for the last login and the active
 * auto-login. Per-user keys combine the hex of the login identifier with a field name. Stores and
 * clears run inside vault_.batch. Reads require every record to be present and unexpired, and
 * clear stale records as a side effect. Expiry dates come from the injected clock.
 */
#include "security/secure_storage_service.hpp"

#include <array>

#include "common/logger.hpp"

namespace caravell::security {
namespace {

// These field names are part of every stored key; renaming one leaves existing records
// unreachable.
constexpr std::string_view kLockSalt = "lock_salt";
constexpr std::string_view kSurrogate = "surrogate";
constexpr std::string_view kVaultCheck = "vault_check";
constexpr std::string_view kUserId = "user_id";
constexpr std::string_view kUserJson = "user_json";
constexpr std::string_view kLastOnlineAuthAt = "last_online_auth_at";
constexpr std::string_view kOfflineExpiresAt = "offline_expires_at";

constexpr std::string_view kRmEncryptedLaederlappen = "rm_encrypted_laederlappen";
constexpr std::string_view kRmLockSalt = "rm_lock_salt";
constexpr std::string_view kRmSurrogate = "rm_surrogate";
constexpr std::string_view kRmVaultCheck = "rm_vault_check";
constexpr std::string_view kRmUserId = "rm_user_id";
constexpr std::string_view kRmUserJson = "rm_user_json";
constexpr std::string_view kRmExpiresAt = "rm_expires_at";
constexpr std::string_view kRmAccessToken = "rm_access_token";
constexpr std::string_view kRmRefreshToken = "rm_refresh_token";

// Must name every offline field, or clearOfflineCredentials leaves that record behind.
constexpr std::array<std::string_view, 7> kOfflineFields = {
    kLockSalt, kSurrogate, kVaultCheck, kUserId, kUserJson, kLastOnlineAuthAt, kOfflineExpiresAt};
// Must name every remember-me field, including both tokens, for the same reason.
constexpr std::array<std::string_view, 9> kRememberMeFields = {
    kRmEncryptedLaederlappen, kRmLockSalt, kRmSurrogate, kRmVaultCheck, kRmUserId,
    kRmUserJson,              kRmExpiresAt, kRmAccessToken, kRmRefreshToken};

const Logger& storageLog() {
  static const Logger logger = createLogger("secure-storage");
  return logger;
}

// Expired records are cleared on the way; the answer stands even when that fails.
void clearQuietly(const Result<>& cleared) {
  if (!cleared) storageLog().warn("could not clear stale credentials:", cleared.error());
}

// Keeps going after a failed step and answers the first failure.
struct Steps {
  Result<> first;
  void add(Result<> step) {
    if (!step && first) first = std::move(step);
  }
};

}  // namespace

std::string_view credentialStatusName(CredentialStatus status) {
  switch (status) {
    case CredentialStatus::Found: return "found";
    case CredentialStatus::NotFound: return "notFound";
    case CredentialStatus::Expired: return "expired";
    case CredentialStatus::Corrupted: return "corrupted";
  }
  // Reached only for a value outside the listed enumerators.
  return "notFound";
}

SecureStorageService::SecureStorageService(VaultStorageService& vault, const Clock& clock)
    : vault_(vault), clock_(clock) {}

// Hex encoding keeps any identifier safe inside a key; for example, "ab" and kLockSalt give
// "auth_user_6162_lock_salt".
std::string SecureStorageService::userRecordKey(std::string_view loginIdentifier, std::string_view field) {
  return "auth_user_" + crypto::toHex(crypto::asBytes(loginIdentifier)) + "_" + std::string(field);
}

std::optional<std::string> SecureStorageService::userRecord(std::string_view loginIdentifier,
                                                            std::string_view field) {
  return vault_.getString(userRecordKey(loginIdentifier, field));
}

Result<> SecureStorageService::clearUserRecords(std::string_view loginIdentifier,
                                                std::span<const std::string_view> fields) {
  // Every field is removed even after one removal fails, and the first failure is returned.
  return vault_.batch([&]() -> Result<> {
    Steps steps;
    for (const auto field : fields) steps.add(vault_.remove(userRecordKey(loginIdentifier, field)));
    return steps.first;
  });
}

// Tokens

Result<> SecureStorageService::storeTokens(std::string_view accessToken, std::string_view refreshToken) {
  return vault_.batch([&]() -> Result<> {
    // Stops at the first failure, so the refresh token is not written if the access token fails.
    if (auto r = vault_.setString(kAccessTokenKey, accessToken); !r) return r;
    return vault_.setString(kRefreshTokenKey, refreshToken);
  });
}

std::optional<std::string> SecureStorageService::getAccessToken() { return vault_.getString(kAccessTokenKey); }
std::optional<std::string> SecureStorageService::getRefreshToken() { return vault_.getString(kRefreshTokenKey); }

Result<> SecureStorageService::clearTokens() {
  return vault_.batch([&]() -> Result<> {
    Steps steps;
    steps.add(vault_.remove(kAccessTokenKey));
    steps.add(vault_.remove(kRefreshTokenKey));
    return steps.first;
  });
}

// Offline credentials

Result<> SecureStorageService::storeOfflineCredentials(const OfflineCredentialsInput& input) {
  // One reading of the clock serves both timestamps, so the expiry is exactly kOfflineValidity
  // after the last online login.
  const TimePoint now = clock_.now();
  const std::string_view id = input.loginIdentifier;
  return vault_.batch([&]() -> Result<> {
    const std::pair<std::string_view, std::string> records[] = {
        {kLockSalt, input.lockSalt},
        {kSurrogate, input.surrogate},
        {kVaultCheck, input.vaultCheck},
        {kUserId, input.userId},
        {kUserJson, input.userJson},
        {kLastOnlineAuthAt, formatIsoTimestamp(now)},
        {kOfflineExpiresAt, formatIsoTimestamp(now + kOfflineValidity)},
    };
    for (const auto& [field, value] : records) {
      // Stops at the first failed write; the last-login identifier is written only after all seven
      // records.
      if (auto r = vault_.setString(userRecordKey(id, field), value); !r) return r;
    }
    return vault_.setString(kLastLoginIdentifierKey, id);
  });
}

CredentialResult<OfflineCredentials> SecureStorageService::getOfflineCredentials(std::string_view loginIdentifier) {
  auto lockSalt = userRecord(loginIdentifier, kLockSalt);
  auto surrogate = userRecord(loginIdentifier, kSurrogate);
  auto vaultCheck = userRecord(loginIdentifier, kVaultCheck);
  auto userId = userRecord(loginIdentifier, kUserId);
  auto userJson = userRecord(loginIdentifier, kUserJson);
  const auto lastOnline = userRecord(loginIdentifier, kLastOnlineAuthAt);
  const auto expires = userRecord(loginIdentifier, kOfflineExpiresAt);
  // Any missing record answers NotFound and clears nothing, so a partial set stays in the vault.
  if (!lockSalt || !surrogate || !vaultCheck || !userId || !userJson || !lastOnline || !expires) {
    return {std::nullopt, CredentialStatus::NotFound};
  }
  const auto lastOnlineAt = parseIsoTimestamp(*lastOnline);
  const auto expiresAt = parseIsoTimestamp(*expires);
  if (!lastOnlineAt || !expiresAt) {
    storageLog().warn("offline credentials hold an unreadable date; clearing them");
    clearQuietly(clearOfflineCredentials(loginIdentifier));
    return {std::nullopt, CredentialStatus::Corrupted};
  }
  // The comparison is strictly later, so credentials are still valid at exactly expiresAt.
  if (clock_.now() > *expiresAt) {
    clearQuietly(clearOfflineCredentials(loginIdentifier));
    return {std::nullopt, CredentialStatus::Expired};
  }
  return {OfflineCredentials{
              .lockSalt = std::move(*lockSalt),
              .surrogate = std::move(*surrogate),
              .vaultCheck = std::move(*vaultCheck),
              .userId = std::move(*userId),
              .loginIdentifier = std::string(loginIdentifier),
              .userJson = std::move(*userJson),
              .lastOnlineAuthAt = *lastOnlineAt,
              .expiresAt = *expiresAt,
          },
          CredentialStatus::Found};
}

Result<> SecureStorageService::clearOfflineCredentials(std::string_view loginIdentifier) {
  return clearUserRecords(loginIdentifier, kOfflineFields);
}

bool SecureStorageService::hasOfflineCredentials(std::string_view loginIdentifier) {
  // Goes through the full read, so an expired or corrupted set is cleared by this check.
  return getOfflineCredentials(loginIdentifier).status == CredentialStatus::Found;
}

long SecureStorageService::getOfflineCredentialsDaysUntilExpiry(const OfflineCredentials& credentials,
                                                                TimePoint now) {
  // Rounds down. With 36 hours left it gives 1; one hour past expiry it gives -1. It uses the
  // `now` argument, not the clock.
  return static_cast<long>(std::chrono::floor<std::chrono::days>(credentials.expiresAt - now).count());
}

// Remember-me

Result<> SecureStorageService::storeRememberMe(const RememberMeInput& input) {
  const TimePoint now = clock_.now();
  const std::string_view id = input.loginIdentifier;
  return vault_.batch([&]() -> Result<> {
    const std::pair<std::string_view, std::string> records[] = {
        {kRmEncryptedLaederlappen, input.encryptedLaederlappen},
        {kRmLockSalt, input.lockSalt},
        {kRmSurrogate, input.surrogate},
        {kRmVaultCheck, input.vaultCheck},
        {kRmUserId, input.userId},
        {kRmUserJson, input.userJson},
        {kRmExpiresAt, formatIsoTimestamp(now + kRememberMeValidity)},
        // An empty value is the tombstone of a token that is not there.
        {kRmAccessToken, input.accessToken.value_or("")},
        {kRmRefreshToken, input.refreshToken.value_or("")},
    };
    for (const auto& [field, value] : records) {
      if (auto r = vault_.setString(userRecordKey(id, field), value); !r) return r;
    }
    // Marks this identifier as the active auto-login before recording it as the last login.
    if (auto r = vault_.setString(kActiveRememberMeKey, id); !r) return r;
    return vault_.setString(kLastLoginIdentifierKey, id);
  });
}

std::optional<RememberMeData> SecureStorageService::getRememberMeData(std::string_view loginIdentifier) {
  auto encrypted = userRecord(loginIdentifier, kRmEncryptedLaederlappen);
  auto lockSalt = userRecord(loginIdentifier, kRmLockSalt);
  auto surrogate = userRecord(loginIdentifier, kRmSurrogate);
  auto vaultCheck = userRecord(loginIdentifier, kRmVaultCheck);
  auto userId = userRecord(loginIdentifier, kRmUserId);
  auto userJson = userRecord(loginIdentifier, kRmUserJson);
  const auto expires = userRecord(loginIdentifier, kRmExpiresAt);
  // The tokens are not required; only these seven records decide whether remember-me data exists.
  if (!encrypted || !lockSalt || !surrogate || !vaultCheck || !userId || !userJson || !expires) return std::nullopt;
  const auto expiresAt = parseIsoTimestamp(*expires);
  // An unreadable date is handled like an expired one: the records are cleared and nothing is
  // returned.
  if (!expiresAt || clock_.now() > *expiresAt) {
    clearQuietly(clearRememberMe(loginIdentifier));
    return std::nullopt;
  }
  return RememberMeData{
      .encryptedLaederlappen = std::move(*encrypted),
      .lockSalt = std::move(*lockSalt),
      .surrogate = std::move(*surrogate),
      .vaultCheck = std::move(*vaultCheck),
      .userId = std::move(*userId),
      .userJson = std::move(*userJson),
      .expiresAt = *expiresAt,
      .accessToken = userRecord(loginIdentifier, kRmAccessToken),
      .refreshToken = userRecord(loginIdentifier, kRmRefreshToken),
  };
}

Result<> SecureStorageService::clearRememberMe(std::string_view loginIdentifier) {
  return vault_.batch([&]() -> Result<> {
    Steps steps;
    steps.add(clearUserRecords(loginIdentifier, kRememberMeFields));
    // The active key is removed only when it names this user, so clearing another user's data
    // leaves the current auto-login armed.
    if (vault_.getString(kActiveRememberMeKey) == loginIdentifier) steps.add(vault_.remove(kActiveRememberMeKey));
    return steps.first;
  });
}

// Removes only the pointer; the user's remember-me records stay readable.
Result<> SecureStorageService::clearActiveAutoLogin() { return vault_.remove(kActiveRememberMeKey); }

Result<> SecureStorageService::disarmAutoLogin(std::optional<std::string_view> loginIdentifier) {
  return vault_.batch([&]() -> Result<> {
    Steps steps;
    steps.add(clearActiveAutoLogin());
    // With an identifier, that user's records are cleared too; either way the active pointer goes.
    if (loginIdentifier) steps.add(clearRememberMe(*loginIdentifier));
    return steps.first;
  });
}

bool SecureStorageService::isRememberMeActive() {
  const auto active = getActiveRememberMeIdentifier();
  // The pointer alone is not enough, and an expired entry is cleared during the check.
  return active && getRememberMeData(*active).has_value();
}

std::optional<std::string> SecureStorageService::getActiveRememberMeIdentifier() {
  return vault_.getString(kActiveRememberMeKey);
}

// User record

Result<> SecureStorageService::updateStoredUserJson(std::string_view loginIdentifier, std::string_view userJson) {
  return vault_.batch([&]() -> Result<> {
    for (const auto field : {kUserJson, kRmUserJson}) {
      const std::string key = userRecordKey(loginIdentifier, field);
      // Updates only copies that already exist, so no user JSON is created for a record set that
      // is absent.
      if (!vault_.getString(key)) continue;
      if (auto r = vault_.setString(key, userJson); !r) return r;
    }
    return {};
  });
}

std::optional<std::string> SecureStorageService::getStoredUserJson(std::string_view loginIdentifier) {
  // Prefers the offline copy and falls back to the remember-me copy.
  if (auto offline = userRecord(loginIdentifier, kUserJson)) return offline;
  return userRecord(loginIdentifier, kRmUserJson);
}

Result<> SecureStorageService::clearForUser(std::string_view loginIdentifier, ClearForUserOptions options) {
  return vault_.batch([&]() -> Result<> {
    Steps steps;
    // The global tokens are always cleared; per-user records are cleared only as the options ask.
    steps.add(clearTokens());
    if (options.clearRememberMe) steps.add(clearRememberMe(loginIdentifier));
    if (options.clearOfflineCreds) steps.add(clearOfflineCredentials(loginIdentifier));
    return steps.first;
  });
}

std::optional<std::string> SecureStorageService::getStoredLoginIdentifier() {
  return vault_.getString(kLastLoginIdentifierKey);
}

}  // namespace caravell::security
