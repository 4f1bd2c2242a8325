/*
 * Builds the auth stack inside AuthModule. The vault, storage, device key, token service and
 * bcrypt worker are members; the token store, API client, remote source, repository and controller
 * are on the heap, each referring to what was built before it. A clock or bcrypt setting in the
 * options replaces the defaults. The repository's beforeOpen runs the lifecycle's beforeOpen
 * listeners on the user's root directory.
 */
#include "features/auth/auth_module.hpp"

namespace caravell {
AuthModule::AuthModule(AuthModuleOptions options, db::DatabaseClient& database, SessionContext& session,
                       EventBus& events, const LoginLifecycle& lifecycle)
    : clock_(options.clock ? *options.clock : systemClock()),
      vault_(security::VaultOptions{.rootDir = options.rootDir}),
      storage_(vault_, clock_),
      deviceKey_(vault_),
      tokens_(storage_),
      bcrypt_(options.bcrypt ? security::BcryptWorker(options.bcrypt) : security::BcryptWorker()),
      laederlappen_(deviceKey_, bcrypt_) {
  tokenStore_ = std::make_shared<VaultTokenStore>(tokens_);
  // The lambda reads time through a reference to the module's clock, so the clock must outlive the
  // API client.
  api_ = std::make_unique<ApiClient>(options.coreBaseUrl, tokenStore_, [&clock = clock_] { return clock.now(); });
  remote_ = std::make_unique<AuthRemoteDataSource>(*api_, options.timeouts);
  repository_ = std::make_unique<AuthRepository>(AuthRepository::Deps{
      .remote = *remote_,
      .tokens = *tokenStore_,
      .tokenService = tokens_,
      .storage = storage_,
      .laederlappen = laederlappen_,
      .encryption = encryption_,
      .database = database,
      .clock = clock_,
      .beforeOpen = [&lifecycle](const std::filesystem::path& userRoot) { return lifecycle.beforeOpen.runEach(userRoot); },
  });
  // The controller gets the module's credentials_ holder and the caller's session, events and
  // lifecycle by reference.
  controller_ = std::make_unique<AuthController>(
      AuthControllerDeps{.repository = *repository_, .session = session, .events = events, .credentials = credentials_,
                         .lifecycle = lifecycle},
      std::move(options.hooks));
}

// The controller goes first: its background work still uses everything else.
AuthModule::~AuthModule() { controller_.reset(); }

}  // namespace caravell
