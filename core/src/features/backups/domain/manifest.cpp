/*
 * Writes and reads a full backup's manifest with nlohmann::ordered_json, which keeps keys in the
 * order they were inserted, so the written layout is fixed. Parsing checks only the JSON shape and
 * the two version fields, then returns the whole object for later checks.
 */
#include "features/backups/domain/manifest.hpp"

#include <cmath>

namespace caravell::backups {

std::string manifestJson(const ManifestContent& c) {
  nlohmann::ordered_json manifest;
  manifest["backupType"] = "full";
  manifest["createdAt"] = c.createdAtIso;
  manifest["frameworkVersion"] = kBackupFrameworkVersion;
  manifest["schemaVersion"] = kBackupSchemaVersion;
  manifest["numberOfProfiles"] = c.numberOfProfiles;
  manifest["numberOfSessions"] = c.numberOfSessions;
  manifest["numberOfAccElements"] = c.numberOfAccElements;
  manifest["fileCount"] = c.fileCount;
  // When there is no activity time, the key is left out entirely rather than written as null.
  if (c.lastActivityAtIso) manifest["lastActivityAt"] = *c.lastActivityAtIso;
  manifest["zipEncryption"] = {
      {"algorithm", "zip"}, {"keyMode", "caravell-userkey"}, {"userPasswordGate", c.userPasswordGate}};
  manifest["integrity_sha256"] = c.integritySha256;
  return manifest.dump(2);
}

std::string_view manifestRejectionReason(ManifestRejection rejection) {
  switch (rejection) {
    case ManifestRejection::InvalidJson:
      return "invalid_json";
    case ManifestRejection::NotAnObject:
      return "not_an_object";
    case ManifestRejection::MissingVersion:
      return "missing_version";
  }
  // This line is reached only for a value outside the enumerators.
  return "invalid_json";
}

std::expected<nlohmann::ordered_json, ManifestRejection> parseManifestJson(std::string_view text) {
  // With exceptions turned off, bad text gives a discarded value instead of throwing.
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::unexpected(ManifestRejection::InvalidJson);
  if (!parsed.is_object()) return std::unexpected(ManifestRejection::NotAnObject);
  const auto framework = parsed.find("frameworkVersion");
  const auto schema = parsed.find("schemaVersion");
  const bool frameworkOk = framework != parsed.end() && framework->is_string() &&
                           !framework->get_ref<const std::string&>().empty();
  // Any JSON number passes, whole or fractional, as long as it is finite when read as a double.
  const bool schemaOk = schema != parsed.end() && schema->is_number() && std::isfinite(schema->get<double>());
  if (!frameworkOk || !schemaOk) return std::unexpected(ManifestRejection::MissingVersion);
  return parsed;
}

}  // namespace caravell::backups
