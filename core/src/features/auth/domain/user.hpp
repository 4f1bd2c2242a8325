#pragma once
// The account's user record, as the server sends it and as the device keeps it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell {

struct User {
  std::string id;
  std::string email;
  std::string name;  // the login identifier; never shown as the person's name
  std::optional<std::string> fullName;
  std::optional<std::string> uid;
  std::optional<std::string> connectCallId;
  std::optional<std::string> releaseChannel;  // the highest channel the account may use
  std::optional<long long> dataCollectionPermission;
  std::optional<std::string> country;  // "AT", "DE" or nothing (another country)
  std::optional<long long> nrLogins;
  std::optional<std::string> jobType;  // kept on this device only

  bool operator==(const User&) const = default;
};

// "at"/"de" in any case become "AT"/"DE"; everything else is no country.
std::optional<std::string> normaliseCountry(const nlohmann::json& value);

// From the account server's user object ("mail" holds the e-mail address).
Result<User> userFromServerJson(const nlohmann::json& json);

// The device's own form, stored in the vault and answered to the page.
nlohmann::json userToJson(const User& user);
Result<User> userFromStoredJson(const nlohmann::json& json);

}  // namespace caravell
