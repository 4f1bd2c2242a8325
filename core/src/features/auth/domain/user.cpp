/*
 * Reads a User from either of two JSON shapes through one shared parser: the account server's,
 * whose e-mail key is "mail", or the device's stored form, whose key is "email". It also writes
 * the stored form back. Only a non-object or a missing or empty id is refused; other fields fall
 * back to empty text or absence, and the country passes through normaliseCountry.
 */
#include "features/auth/domain/user.hpp"

#include "common/json_helpers.hpp"

namespace caravell {
namespace {

using nlohmann::json;

Result<User> userFrom(const json& object, const char* emailKey) {
  if (!object.is_object()) return err(FailureKind::Server, "The user record is not an object");
  const auto id = textAt(object, "id");
  // An id of "" counts as missing, so every User this returns has a non-empty id.
  if (!id || id->empty()) return err(FailureKind::Server, "The user record has no id");
  User user;
  user.id = *id;
  user.email = textAt(object, emailKey).value_or("");
  user.name = textAt(object, "name").value_or("");
  user.fullName = textAt(object, "fullName");
  user.uid = textAt(object, "uid");
  user.connectCallId = textAt(object, "connectCallId");
  user.releaseChannel = textAt(object, "releaseChannel");
  user.dataCollectionPermission = integerAt(object, "dataCollectionPermission");
  // A missing country key yields a null JSON value, which normaliseCountry turns into no country.
  user.country = normaliseCountry(object.value("country", json()));
  user.nrLogins = integerAt(object, "nrLogins");
  user.jobType = textAt(object, "jobType");
  return user;
}

}  // namespace

std::optional<std::string> normaliseCountry(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto text = value.get<std::string>();
  // Only exact two-letter spellings match: "aT" becomes "AT", while " at" or "AUT" give no
  // country.
  if (text == "at" || text == "AT" || text == "At" || text == "aT") return "AT";
  if (text == "de" || text == "DE" || text == "De" || text == "dE") return "DE";
  return std::nullopt;
}

Result<User> userFromServerJson(const json& json) { return userFrom(json, "mail"); }

Result<User> userFromStoredJson(const json& json) { return userFrom(json, "email"); }

json userToJson(const User& user) {
  return {{"id", user.id},
          {"email", user.email},
          {"name", user.name},
          {"fullName", orNull(user.fullName)},
          {"uid", orNull(user.uid)},
          {"connectCallId", orNull(user.connectCallId)},
          {"releaseChannel", orNull(user.releaseChannel)},
          {"dataCollectionPermission", orNull(user.dataCollectionPermission)},
          {"country", orNull(user.country)},
          {"nrLogins", orNull(user.nrLogins)},
          {"jobType", orNull(user.jobType)}};
}

}  // namespace caravell
