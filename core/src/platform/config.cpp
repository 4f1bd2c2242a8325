/*
 * Fills AppConfig from the compiled-in build values and derives the three web links from one web
 * origin. Server addresses stay empty unless a servers origin is built in, and a separately
 * built-in errors address replaces the derived one.
 */
#include "platform/config.hpp"

#include "platform/build_config.hpp"

namespace caravell {

AppConfig buildTimeConfig() {
  AppConfig config;
  config.channel = build_config::kChannel;
  config.buildMode = build_config::kBuildMode;
  config.convertApiKey = build_config::kConvertApiKey;
  config.holidays = {build_config::kHolidaysApiKey, build_config::kHolidaysCalendarDe, build_config::kHolidaysCalendarAt};
  config.updatePublicKey = build_config::kUpdatePublicKey;
  const std::string web = build_config::kWebOrigin;
  config.makerDomain = build_config::kMakerDomain;
  config.links = {web + "/passwort-vergessen", web + "/registrieren", web + "/hilfe"};
  if (!std::string(build_config::kServersOrigin).empty()) pointServersAt(config, build_config::kServersOrigin);
  // This runs after pointServersAt, so an explicit errors address wins over origin + "/errors".
  if (!std::string(build_config::kErrorsUrl).empty()) config.servers.errors = build_config::kErrorsUrl;
  return config;
}

void pointServersAt(AppConfig& config, const std::string& origin) {
  std::string base = origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto& s = config.servers;
  s.core = base + "/core";
  s.calendar = base + "/calendar";
  s.bookings = base + "/bookings";
  s.convert = base + "/convert";
  s.hellocash = base + "/hellocash";
  s.connect = base + "/connect";
  s.holidays = base + "/holidays";
  s.updates = base + "/updates";
  s.errors = base + "/errors";
}

}  // namespace caravell
