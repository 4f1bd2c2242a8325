/*
 * Serves the core's auth endpoints from in-memory state, together with control endpoints that add
 * accounts, set injected faults and report per-endpoint call counts. Accounts live in accounts_,
 * keyed by name. refreshTokens_ maps each refresh token to an account name. Access tokens are JWTs
 * signed with secret_, which is random for each instance. Each handler first counts its call under
 * a short lock, then lets applyFaults answer in its place, and only then holds mutex_ for the
 * rest. authenticate, issueAccessToken, issueRefreshToken and maybeRotate touch shared state and
 * are only called with mutex_ held.
 */
#include "core_server/account_server.hpp"

#include <crypt.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core_server/jwt.hpp"

namespace caravell::devstack {
namespace {

using nlohmann::json;

// Returns the raw 32-byte digest as a string, not hex; hex() turns it into text where needed.
std::string sha256(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

// Two lowercase digits per byte, high nibble first: 0xA5 becomes "a5".
std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// 32 random bytes give a 64-character hex token.
std::string randomToken() {
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  return hex(std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
}

// Unix seconds, used for the JWT iat and exp claims.
long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void fail(httplib::Response& res, int status, const std::string& type, const std::string& message) {
  answer(res, status, {{"success", false}, {"type", type}, {"message", message}});
}

// Only the exact prefix "Bearer " counts; any other header yields an empty string.
std::string bearerOf(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  return header.starts_with("Bearer ") ? header.substr(7) : std::string();
}

std::string hashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // Cost 4: a stand-in server only needs to keep passwords out of clear text, not to be slow.
  if (!crypt_gensalt_rn("$2b$", 4, nullptr, 0, salt, sizeof salt)) return {};
  // crypt_rn needs its crypt_data zeroed before first use.
  crypt_data data{};
  const char* hash = crypt_rn(password.c_str(), salt, &data, sizeof data);
  // crypt_rn signals failure with null or a string starting with '*'; both become an empty hash.
  return hash && hash[0] != '*' ? std::string(hash) : std::string();
}

bool passwordMatches(const std::string& password, const std::string& stored) {
  crypt_data data{};
  // Hashing again with the stored hash as setting reuses its salt and cost, so a right password
  // reproduces the stored string exactly. The length check comes first because CRYPTO_memcmp reads
  // stored.size() bytes of hash. The comparison takes the same time whatever byte differs.
  const char* hash = crypt_rn(password.c_str(), stored.c_str(), &data, sizeof data);
  return hash && std::string_view(hash).size() == stored.size() &&
         CRYPTO_memcmp(hash, stored.data(), stored.size()) == 0;
}

}  // namespace

// Requires a non-empty string name and a string password. Optional text fields are taken only when
// they are strings. e-mail defaults to "<name>@example.org" and emailConfirmed to true.
std::optional<AccountSpec> AccountSpec::fromJson(const json& body) {
  if (!body.is_object() || !body.contains("name") || !body.contains("password") || !body["name"].is_string() ||
      !body["password"].is_string() || body["name"].get<std::string>().empty()) {
    return std::nullopt;
  }
  AccountSpec details;
  details.name = body["name"];
  details.password = body["password"];
  details.email = body.value("email", details.name + "@example.org");
  if (body.contains("fullName") && body["fullName"].is_string()) details.fullName = body["fullName"];
  if (body.contains("country") && body["country"].is_string()) details.country = body["country"];
  if (body.contains("releaseChannel") && body["releaseChannel"].is_string()) details.releaseChannel = body["releaseChannel"];
  details.emailConfirmed = body.value("emailConfirmed", true);
  details.hasLegacyHistory = body.value("hasLegacyHistory", false);
  return details;
}

// A body that is not an object gives the defaults: no delay, no injected error, a 900-second
// access token and the encryption block included.
AccountFaults AccountFaults::fromJson(const json& body) {
  AccountFaults faults;
  if (!body.is_object()) return faults;
  faults.delayMs = body.value("delayMs", 0);
  faults.unreachable = body.value("unreachable", false);
  if (body.contains("status") && body["status"].is_number_integer()) faults.status = body["status"].get<int>();
  if (body.contains("errorType") && body["errorType"].is_string()) faults.errorType = body["errorType"];
  if (body.contains("errorMessage") && body["errorMessage"].is_string()) faults.errorMessage = body["errorMessage"];
  faults.rotateTokens = body.value("rotateTokens", false);
  faults.rotateAccessTokenOnly = body.value("rotateAccessTokenOnly", false);
  faults.accessTokenTtlSeconds = body.value("accessTokenTtlSeconds", 900);
  faults.omitEncryption = body.value("omitEncryption", false);
  faults.includeLaederlappen = body.value("includeLaederlappen", false);
  return faults;
}

AccountServer::AccountServer() : secret_(randomToken()) {}

// Maps the first 22 SHA-256 bytes of "lock-salt:"+name onto the 64-character bcrypt alphabet, so a
// name always gets the same salt. For example, byte 65 gives 65 % 64 = 1, which is '/'.
std::string AccountServer::lockSaltFor(const std::string& name) {
  static constexpr char kBcryptAlphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string digest = sha256("lock-salt:" + name);
  std::string salt;
  for (int i = 0; i < 22; ++i) salt += kBcryptAlphabet[static_cast<unsigned char>(digest[i]) % 64];
  return salt;
}

// All 32 digest bytes as decimals joined by '-', e.g. bytes 7 and 200 start "7-200-...".
std::string AccountServer::surrogateFor(const std::string& name) {
  const std::string digest = sha256("surrogate:" + name);
  std::string surrogate;
  for (unsigned char b : digest) {
    if (!surrogate.empty()) surrogate += '-';
    surrogate += std::to_string(b);
  }
  return surrogate;
}

// bcrypt at cost 10 with the name's lock salt. The last 32 hash characters are XORed with the
// surrogate's 32 digest bytes. Each result becomes one UTF-8 character: one byte below 0x80,
// otherwise two, so 0xE9 is written as 0xC3 0xA9. A failed or short hash gives an empty string.
std::string AccountServer::laederlappenFor(const std::string& name, const std::string& password) {
  // libxcrypt's "$2b$" is standard bcrypt; its "$2a$" keeps an old quirk for some non-ASCII passwords.
  const std::string setting = "$2b$10$" + lockSaltFor(name);
  crypt_data data{};
  const char* hash = crypt_rn(password.c_str(), setting.c_str(), &data, sizeof data);
  if (!hash || hash[0] == '*' || std::string_view(hash).size() < 32) return {};
  const std::string_view tail = std::string_view(hash).substr(std::string_view(hash).size() - 32);
  const std::string digest = sha256("surrogate:" + name);  // the surrogate's bytes
  std::string out;
  for (std::size_t i = 0; i < 32; ++i) {
    const auto code = static_cast<unsigned char>(static_cast<unsigned char>(digest[i]) ^ static_cast<unsigned char>(tail[i]));
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string AccountServer::addAccount(const AccountSpec& details) {
  std::lock_guard lock(mutex_);
  // The id is derived from the name, so adding the same name again gives the same id and replaces
  // the earlier account.
  Account account{details, "usr_" + hex(sha256("id:" + details.name)).substr(0, 20), hashPassword(details.password), 0};
  // Only the bcrypt hash is kept; the plain password is dropped from the stored details.
  account.details.password.clear();
  // Covers an e-mail given explicitly as an empty string, which fromJson passes through.
  if (account.details.email.empty()) account.details.email = details.name + "@example.org";
  const std::string id = account.id;
  accounts_[details.name] = std::move(account);
  return id;
}

void AccountServer::setFaults(AccountFaults faults) {
  std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
}

// An endpoint that was never called counts 0.
int AccountServer::calls(const std::string& endpoint) const {
  std::lock_guard lock(mutex_);
  const auto it = calls_.find(endpoint);
  return it == calls_.end() ? 0 : it->second;
}

void AccountServer::mount(httplib::Server& server) {
  server.Post("/core/v1/auth/login", [this](const auto& req, auto& res) { login(req, res); });
  server.Post("/core/v1/auth/refresh", [this](const auto& req, auto& res) { refresh(req, res); });
  server.Post("/core/v1/auth/logout", [this](const auto& req, auto& res) { logout(req, res); });
  server.Post("/core/v1/auth/logout-all", [this](const auto& req, auto& res) { logoutAll(req, res); });
  server.Get("/core/v1/auth/me", [this](const auto& req, auto& res) { me(req, res); });
  server.Patch("/core/v1/auth/me", [this](const auto& req, auto& res) { patchMe(req, res); });

  // Control endpoints for tests and ./run.
  server.Post("/__devstack/core/accounts", [this](const httplib::Request& req, httplib::Response& res) {
    // Parsing without exceptions turns bad JSON into a discarded value that is not an object, so
    // it ends in the 400 answer.
    const auto details = AccountSpec::fromJson(json::parse(req.body, nullptr, false));
    if (!details) return answer(res, 400, {{"error", "name and password are required"}});
    answer(res, 200, {{"id", addAccount(*details)}});
  });
  server.Put("/__devstack/core/faults", [this](const httplib::Request& req, httplib::Response& res) {
    setFaults(AccountFaults::fromJson(json::parse(req.body, nullptr, false)));
    answer(res, 200, {{"ok", true}});
  });
  server.Delete("/__devstack/core/faults", [this](const httplib::Request&, httplib::Response& res) {
    // Resets to a default-constructed AccountFaults, which turns every injected fault off.
    setFaults({});
    answer(res, 200, {{"ok", true}});
  });
  server.Get("/__devstack/core/calls", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    answer(res, 200, json(calls_));
  });
}

// Copies the faults under the lock and sleeps without it, so a delayed request does not block the
// others. Returns true when it has already written the response. The delay applies first, then
// either the dropped connection or the injected status.
bool AccountServer::applyFaults(httplib::Response& res) {
  AccountFaults faults;
  {
    std::lock_guard lock(mutex_);
    faults = faults_;
  }
  if (faults.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
  if (faults.unreachable) {
    // A provider that gives up at once makes the server drop the connection: to the
    // client it looks like a server that went away, not like an answer.
    res.set_content_provider(
        1, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return true;
  }
  if (faults.status) {
    // 429 gets the structured JSON error that a rate-limit answer carries; every other status gets
    // plain text.
    if (*faults.status == 429) {
      fail(res, 429, "RATE_LIMIT_ERROR", "Too many requests");
    } else {
      // What a gateway in front of a broken server says: a status and some text.
      res.status = *faults.status;
      res.set_content("Injected failure", "text/plain");
    }
    return true;
  }
  return false;
}

json AccountServer::migrationStatus(const Account& account) const {
  return {{"hasLegacyHistory", account.details.hasLegacyHistory}, {"migratedAt", nullptr}, {"invitedAt", nullptr}};
}

json AccountServer::userJson(const Account& account) const {
  const auto& s = account.details;
  const auto orNull = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  // uid and connectCallId use the 8 characters after "usr_": id "usr_0123456789..." gives
  // "uid-01234567".
  return {{"id", account.id},
          {"mail", s.email},
          {"name", s.name},
          {"fullName", orNull(s.fullName)},
          {"uid", "uid-" + account.id.substr(4, 8)},
          {"connectCallId", "room-" + account.id.substr(4, 8)},
          {"releaseChannel", orNull(s.releaseChannel)},
          {"dataCollectionPermission", 0},
          {"country", orNull(s.country)},
          {"nrLogins", account.nrLogins}};
}

// exp is now plus the fault-configured TTL, read from faults_ under the caller's lock. The random
// jti keeps two tokens issued in the same second distinct.
std::string AccountServer::issueAccessToken(const Account& account) {
  const long long now = nowSeconds();
  return signJwt({{"sub", account.id}, {"name", account.details.name}, {"iat", now},
                  {"exp", now + faults_.accessTokenTtlSeconds}, {"jti", randomToken().substr(0, 16)}},
                 secret_);
}

// The token stays valid until refresh uses it or a logout erases it.
std::string AccountServer::issueRefreshToken(const Account& account) {
  std::string token = randomToken();
  refreshTokens_[token] = account.details.name;
  return token;
}

AccountServer::Account* AccountServer::authenticate(const httplib::Request& req) {
  const auto payload = verifyJwt(bearerOf(req), secret_);
  // A null result covers a bad signature, a missing or non-numeric exp, and an exp at or before
  // now.
  if (!payload || !(*payload)["exp"].is_number() || (*payload)["exp"].get<long long>() <= nowSeconds()) return nullptr;
  // The account is found by the "name" claim, not by "sub".
  const auto it = accounts_.find(payload->value("name", ""));
  return it == accounts_.end() ? nullptr : &it->second;
}

void AccountServer::maybeRotate(const Account& account, httplib::Response& res) {
  // With rotateAccessTokenOnly only the access header is sent; with rotateTokens alone both
  // headers are sent.
  if (!faults_.rotateTokens && !faults_.rotateAccessTokenOnly) return;
  res.set_header("new-access-token", issueAccessToken(account));
  if (!faults_.rotateAccessTokenOnly) res.set_header("new-refresh-token", issueRefreshToken(account));
}

void AccountServer::login(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    ++calls_["login"];
  }
  if (applyFaults(res)) return;
  const json body = json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex_);
  // Only login uses errorType. It fails every attempt before the body is even checked, with 429
  // for RATE_LIMIT_ERROR and 401 otherwise.
  if (faults_.errorType) {
    return fail(res, *faults_.errorType == "RATE_LIMIT_ERROR" ? 429 : 401, *faults_.errorType,
                faults_.errorMessage.value_or("Authentication failed"));
  }
  if (!body.is_object() || !body.value("loginIdentifier", json()).is_string() ||
      !body.value("password", json()).is_string() || body["loginIdentifier"].get<std::string>().empty() ||
      body["password"].get<std::string>().empty()) {
    return fail(res, 400, "VALIDATION_ERROR", "loginIdentifier and password are required");
  }
  // The identifier is the account's name or its e-mail address.
  const std::string identifier = body["loginIdentifier"].get<std::string>();
  // Tries the name first, then scans for a matching e-mail.
  auto it = accounts_.find(identifier);
  if (it == accounts_.end()) {
    it = std::ranges::find_if(accounts_, [&](const auto& entry) { return entry.second.details.email == identifier; });
  }
  // An unknown identifier and a wrong password get the same answer.
  if (it == accounts_.end() || !passwordMatches(body["password"].get<std::string>(), it->second.passwordHash)) {
    return fail(res, 401, "AUTHENTICATION_ERROR", "Invalid credentials");
  }
  Account& account = it->second;
  if (!account.details.emailConfirmed) return fail(res, 401, "AUTHENTICATION_ERROR", "Email not confirmed");
  // Counted before userJson, so the reply already includes this login.
  ++account.nrLogins;
  json data = {{"user", userJson(account)},
               {"accessToken", issueAccessToken(account)},
               {"refreshToken", issueRefreshToken(account)},
               {"migrationStatus", migrationStatus(account)}};
  if (!faults_.omitEncryption) {
    data["encryption"] = {{"lockSalt", lockSaltFor(account.details.name)}, {"surrogate", surrogateFor(account.details.name)}};
    if (faults_.includeLaederlappen) {
      // Needs the clear password, so it is computed from the request body rather than from stored
      // state.
      data["encryption"]["laederlappen"] = laederlappenFor(account.details.name, body["password"].get<std::string>());
    }
  }
  answer(res, 200, {{"success", true}, {"data", data}});
}

void AccountServer::refresh(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    ++calls_["refresh"];
  }
  if (applyFaults(res)) return;
  const json body = json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex_);
  // A body that is not an object, or one without the field, looks up an empty token, which fails
  // as an invalid one.
  const std::string token = body.is_object() ? body.value("refreshToken", "") : "";
  const auto it = refreshTokens_.find(token);
  if (it == refreshTokens_.end() || !accounts_.contains(it->second)) {
    return fail(res, 401, "AUTHENTICATION_ERROR", "Invalid refresh token");
  }
  const Account& account = accounts_.at(it->second);
  // The account reference points into accounts_, so erasing the map entry for the token leaves it
  // valid.
  refreshTokens_.erase(it);  // refresh tokens are single-use: each refresh rotates it
  // The pair stands at the top and, like every other answer's payload, under "data".
  const json pair = {{"accessToken", issueAccessToken(account)}, {"refreshToken", issueRefreshToken(account)}};
  json reply = pair;
  reply["success"] = true;
  reply["data"] = pair;
  answer(res, 200, reply);
}

void AccountServer::logout(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    ++calls_["logout"];
  }
  if (applyFaults(res)) return;
  const json body = json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex_);
  // Answers success even for an unknown token or a bad body, so repeating a logout does no harm.
  if (body.is_object()) refreshTokens_.erase(body.value("refreshToken", ""));
  answer(res, 200, {{"success", true}});
}

void AccountServer::logoutAll(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    ++calls_["logout-all"];
  }
  if (applyFaults(res)) return;
  std::lock_guard lock(mutex_);
  const Account* account = authenticate(req);
  if (!account) return fail(res, 401, "AUTHENTICATION_ERROR", "Not authenticated");
  // Drops every refresh token of the account. Access tokens are not tracked, so they stay valid
  // until their exp.
  std::erase_if(refreshTokens_, [&](const auto& entry) { return entry.second == account->details.name; });
  answer(res, 200, {{"success", true}});
}

void AccountServer::me(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    ++calls_["me"];
  }
  if (applyFaults(res)) return;
  std::lock_guard lock(mutex_);
  const Account* account = authenticate(req);
  if (!account) return fail(res, 401, "AUTHENTICATION_ERROR", "Not authenticated");
  json data = userJson(*account);
  data["migrationStatus"] = migrationStatus(*account);
  maybeRotate(*account, res);
  answer(res, 200, {{"success", true}, {"data", data}});
}

void AccountServer::patchMe(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    // Counted under the same "me" key as the GET, so calls("me") sums both.
    ++calls_["me"];
  }
  if (applyFaults(res)) return;
  const json body = json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex_);
  Account* account = authenticate(req);
  // Authentication is checked before the body, so a bad token gets 401 even when the body is
  // malformed.
  if (!account) return fail(res, 401, "AUTHENTICATION_ERROR", "Not authenticated");
  if (!body.is_object()) return fail(res, 400, "VALIDATION_ERROR", "Body must be an object");
  if (body.contains("fullName")) {
    // A non-string fullName, null included, clears the stored one.
    account->details.fullName = body["fullName"].is_string() ? std::optional(body["fullName"].get<std::string>()) : std::nullopt;
  }
  if (body.contains("country")) {
    const json& c = body["country"];
    // Only "at", "de" or null are accepted; anything else is rejected before the country changes.
    if (!c.is_null() && !(c.is_string() && (c == "at" || c == "de"))) {
      return fail(res, 400, "VALIDATION_ERROR", "country must be \"at\", \"de\" or null");
    }
    account->details.country = c.is_null() ? std::nullopt : std::optional(c.get<std::string>());
  }
  maybeRotate(*account, res);
  json data = userJson(*account);
  data["migrationStatus"] = migrationStatus(*account);
  answer(res, 200, {{"success", true}, {"data", data}});
}

}  // namespace caravell::devstack
