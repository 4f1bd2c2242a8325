#pragma once
// Everything the login is made of, built once per process in dependency order:
// the vault and the services on it, the account-server client, the repository
// and the controller the commands talk to. Other features reach the pieces
// they need (the client, the file key, the typed credentials) through here.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/event_bus.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/session_context.hpp"
#include "db/database_client.hpp"
#include "features/auth/application/auth_controller.hpp"
#include "features/auth/data/api_client.hpp"
#include "features/auth/data/auth_remote_data_source.hpp"
#include "features/auth/data/auth_repository.hpp"
#include "features/auth/data/vault_token_store.hpp"
#include "platform/clock.hpp"
#include "security/bcrypt_worker.hpp"
#include "security/device_key_service.hpp"
#include "security/encryption_service.hpp"
#include "security/laederlappen_service.hpp"
#include "security/secure_storage_service.hpp"
#include "security/session_credential_holder.hpp"
#include "security/token_service.hpp"
#include "security/vault_storage_service.hpp"

namespace caravell {

struct AuthModuleOptions {
  std::filesystem::path rootDir;  // the application's local data directory: the vault lives here
  std::string coreBaseUrl;        // the account server
  const Clock* clock = nullptr;   // the system clock when not given
  RemoteTimeouts timeouts;
  // Replaces standard bcrypt (tests count the derivations).
  security::BcryptWorker::HashFunction bcrypt;
  AuthHooks hooks;
};

class AuthModule {
 public:
  // `lifecycle` holds the other features' part in login and logout; it outlives the module.
  AuthModule(AuthModuleOptions options, db::DatabaseClient& database, SessionContext& session, EventBus& events,
             const LoginLifecycle& lifecycle);
  ~AuthModule();
  AuthModule(const AuthModule&) = delete;
  AuthModule& operator=(const AuthModule&) = delete;

  AuthController& controller() { return *controller_; }
  AuthRepository& repository() { return *repository_; }
  ApiClient& api() { return *api_; }
  security::SecureStorageService& storage() { return storage_; }
  security::TokenService& tokens() { return tokens_; }
  security::LaederlappenService& laederlappen() { return laederlappen_; }
  security::EncryptionService& encryption() { return encryption_; }
  security::SessionCredentialHolder& credentials() { return credentials_; }

 private:
  const Clock& clock_;
  security::VaultStorageService vault_;
  security::SecureStorageService storage_;
  security::DeviceKeyService deviceKey_;
  security::TokenService tokens_;
  security::SessionCredentialHolder credentials_;
  security::BcryptWorker bcrypt_;
  security::LaederlappenService laederlappen_;
  security::EncryptionService encryption_;
  std::shared_ptr<VaultTokenStore> tokenStore_;
  std::unique_ptr<ApiClient> api_;
  std::unique_ptr<AuthRemoteDataSource> remote_;
  std::unique_ptr<AuthRepository> repository_;
  std::unique_ptr<AuthController> controller_;
};

}  // namespace caravell
