#include "features/auth/domain/user.hpp"

namespace caravell {
namespace {

using nlohmann::json;

std::optional<std::string> optionalText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<long long> optionalNumber(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<long long>();
}

json orNull(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }
json orNull(const std::optional<long long>& value) { return value ? json(*value) : json(nullptr); }

Result<User> userFrom(const json& object, const char* emailKey) {
  if (!object.is_object()) return err(FailureKind::Server, "The user record is not an object");
  const auto id = optionalText(object, "id");
  if (!id || id->empty()) return err(FailureKind::Server, "The user record has no id");
  User user;
  user.id = *id;
  user.email = optionalText(object, emailKey).value_or("");
  user.name = optionalText(object, "name").value_or("");
  user.fullName = optionalText(object, "fullName");
  user.uid = optionalText(object, "uid");
  user.connectCallId = optionalText(object, "connectCallId");
  user.releaseChannel = optionalText(object, "releaseChannel");
  user.dataCollectionPermission = optionalNumber(object, "dataCollectionPermission");
  user.country = normaliseCountry(object.value("country", json()));
  user.nrLogins = optionalNumber(object, "nrLogins");
  user.jobType = optionalText(object, "jobType");
  return user;
}

}  // namespace

std::optional<std::string> normaliseCountry(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto text = value.get<std::string>();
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
