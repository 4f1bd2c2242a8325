#pragma once
// Login material in the vault: tokens, offline credentials (30 days),
// remember-me (14 days), the automatic-login pointer and the last user record.
//
// Per-user records are keyed "auth_user_" + hex(UTF-8 login identifier) + "_" + field:
// the hex part holds no "_", so two identifiers or fields can never build the same key.
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "platform/clock.hpp"
#include "security/vault_storage_service.hpp"

namespace caravell::security {

enum class CredentialStatus { Found, NotFound, Expired, Corrupted };
// "found", "notFound", "expired", "corrupted"
std::string_view credentialStatusName(CredentialStatus status);

template <class T>
struct CredentialResult {
  std::optional<T> data;
  CredentialStatus status = CredentialStatus::NotFound;
};

struct OfflineCredentials {
  std::string lockSalt;
  std::string surrogate;
  std::string vaultCheck;
  std::string userId;
  std::string loginIdentifier;
  std::string userJson;
  TimePoint lastOnlineAuthAt;
  TimePoint expiresAt;
};

struct OfflineCredentialsInput {
  std::string lockSalt;
  std::string surrogate;
  std::string vaultCheck;
  std::string userId;
  std::string loginIdentifier;
  std::string userJson;
};

struct RememberMeData {
  std::string encryptedLaederlappen;
  std::string lockSalt;
  std::string surrogate;
  std::string vaultCheck;
  std::string userId;
  std::string userJson;
  TimePoint expiresAt;
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
};

struct RememberMeInput {
  std::string loginIdentifier;
  std::string encryptedLaederlappen;
  std::string lockSalt;
  std::string surrogate;
  std::string vaultCheck;
  std::string userId;
  std::string userJson;
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
};

struct ClearForUserOptions {
  bool clearRememberMe = true;
  bool clearOfflineCreds = false;
};

inline constexpr auto kOfflineValidity = std::chrono::days(30);
inline constexpr auto kRememberMeValidity = std::chrono::days(14);

class SecureStorageService {
 public:
  static constexpr std::string_view kAccessTokenKey = "auth_access_token";
  static constexpr std::string_view kRefreshTokenKey = "auth_refresh_token";
  static constexpr std::string_view kLastLoginIdentifierKey = "auth_last_login_identifier";
  static constexpr std::string_view kActiveRememberMeKey = "auth_active_remember_me";

  SecureStorageService(VaultStorageService& vault, const Clock& clock);

  static std::string userRecordKey(std::string_view loginIdentifier, std::string_view field);

  // Tokens
  Result<> storeTokens(std::string_view accessToken, std::string_view refreshToken);
  std::optional<std::string> getAccessToken();
  std::optional<std::string> getRefreshToken();
  Result<> clearTokens();

  // Offline credentials
  Result<> storeOfflineCredentials(const OfflineCredentialsInput& input);
  // Expired or unparsable records are cleared on the way.
  CredentialResult<OfflineCredentials> getOfflineCredentials(std::string_view loginIdentifier);
  Result<> clearOfflineCredentials(std::string_view loginIdentifier);
  bool hasOfflineCredentials(std::string_view loginIdentifier);
  // Whole days until expiry, rounded down; negative once expired.
  static long getOfflineCredentialsDaysUntilExpiry(const OfflineCredentials& credentials, TimePoint now);

  // Remember-me
  Result<> storeRememberMe(const RememberMeInput& input);
  // Nothing when a required record is missing; an invalid or past expiry also clears the records.
  std::optional<RememberMeData> getRememberMeData(std::string_view loginIdentifier);
  Result<> clearRememberMe(std::string_view loginIdentifier);
  Result<> clearActiveAutoLogin();
  Result<> disarmAutoLogin(std::optional<std::string_view> loginIdentifier);
  bool isRememberMeActive();
  std::optional<std::string> getActiveRememberMeIdentifier();

  // The last known user record, readable before the database is open.
  Result<> updateStoredUserJson(std::string_view loginIdentifier, std::string_view userJson);
  std::optional<std::string> getStoredUserJson(std::string_view loginIdentifier);

  Result<> clearForUser(std::string_view loginIdentifier, ClearForUserOptions options = {});
  std::optional<std::string> getStoredLoginIdentifier();

  VaultStorageService& vault() { return vault_; }

 private:
  std::optional<std::string> userRecord(std::string_view loginIdentifier, std::string_view field);
  Result<> clearUserRecords(std::string_view loginIdentifier, std::span<const std::string_view> fields);

  VaultStorageService& vault_;
  const Clock& clock_;
};

}  // namespace caravell::security
