#pragma once
// Stand-in for the account server under /core: login, token refresh and
// rotation, logout, the current user. Accounts derive their lock salt and
// surrogate from their name, so a restarted devstack still opens the databases
// its accounts created. Switches make it slow, failing or rotating.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace caravell::devstack {

struct AccountSpec {
  std::string name;
  std::string password;
  std::string email;  // defaults to name@example.org
  std::optional<std::string> fullName;
  std::optional<std::string> country;         // "at", "de" or nothing
  std::optional<std::string> releaseChannel;  // "stable", "beta", "alpha"
  bool emailConfirmed = true;
  bool hasLegacyHistory = false;

  static std::optional<AccountSpec> fromJson(const nlohmann::json& json);
};

// What goes wrong, and how; everything off by default.
struct AccountFaults {
  int delayMs = 0;                        // every /core answer waits this long first
  bool unreachable = false;               // every /core connection breaks without an answer
  std::optional<int> status;              // every /core answer gets this status (429, 500 …)
  std::optional<std::string> errorType;   // logins fail with {success:false, type}
  std::optional<std::string> errorMessage;
  bool rotateTokens = false;              // authenticated answers carry new-access-token / new-refresh-token
  bool rotateAccessTokenOnly = false;     // … only new-access-token
  int accessTokenTtlSeconds = 900;
  bool omitEncryption = false;            // login answers without encryption parameters
  bool includeLaederlappen = false;       // login answers carry the database passphrase, derived here

  static AccountFaults fromJson(const nlohmann::json& json);
};

class AccountServer {
 public:
  AccountServer();
  void mount(httplib::Server& server);

  // Creates or replaces the account; answers its id.
  std::string addAccount(const AccountSpec& details);
  void setFaults(AccountFaults faults);
  // How often each endpoint ("login", "refresh", "logout", "logout-all", "me") was called.
  int calls(const std::string& endpoint) const;
  // The lock salt and surrogate handed out for an account name.
  static std::string lockSaltFor(const std::string& name);
  static std::string surrogateFor(const std::string& name);
  // The database passphrase a client derives from the password, lock salt and
  // surrogate (bcrypt 2a, cost 10, XOR), as UTF-8; what includeLaederlappen sends.
  static std::string laederlappenFor(const std::string& name, const std::string& password);

 private:
  struct Account {
    AccountSpec details;
    std::string id;
    std::string passwordHash;
    int nrLogins = 0;
  };

  bool applyFaults(httplib::Response& res);
  nlohmann::json userJson(const Account& account) const;
  nlohmann::json migrationStatus(const Account& account) const;
  std::string issueAccessToken(const Account& account);
  std::string issueRefreshToken(const Account& account);
  // The account behind the request's bearer token, when it is valid and unexpired.
  Account* authenticate(const httplib::Request& req);
  void maybeRotate(const Account& account, httplib::Response& res);

  void login(const httplib::Request& req, httplib::Response& res);
  void refresh(const httplib::Request& req, httplib::Response& res);
  void logout(const httplib::Request& req, httplib::Response& res);
  void logoutAll(const httplib::Request& req, httplib::Response& res);
  void me(const httplib::Request& req, httplib::Response& res);
  void patchMe(const httplib::Request& req, httplib::Response& res);

  mutable std::mutex mutex_;
  std::string secret_;
  std::map<std::string, Account> accounts_;             // by name
  std::map<std::string, std::string> refreshTokens_;    // token → account name
  std::map<std::string, int> calls_;
  AccountFaults faults_;
};

}  // namespace caravell::devstack
