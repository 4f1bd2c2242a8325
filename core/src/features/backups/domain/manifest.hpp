#pragma once
// `metadata.json` of a full backup: UTF-8 JSON, two-space indentation, keys in
// a fixed order. Readers need only `frameworkVersion` (non-empty text) and
// `schemaVersion` (a number); every other key may be missing.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell::backups {

inline constexpr std::string_view kBackupFrameworkVersion = "1";
inline constexpr std::int64_t kBackupSchemaVersion = 1;

struct ManifestContent {
  std::string createdAtIso;  // UTC with milliseconds, "2025-01-01T11:00:00.000Z"
  std::int64_t numberOfProfiles = 0;
  std::int64_t numberOfSessions = 0;
  std::int64_t numberOfAccElements = 0;
  std::int64_t fileCount = 0;
  std::optional<std::string> lastActivityAtIso;
  bool userPasswordGate = false;
  std::string integritySha256;
};

std::string manifestJson(const ManifestContent& content);

enum class ManifestRejection { InvalidJson, NotAnObject, MissingVersion };
std::string_view manifestRejectionReason(ManifestRejection rejection);  // "invalid_json", …

// The object as it came (later checks read what they need from it).
std::expected<nlohmann::ordered_json, ManifestRejection> parseManifestJson(std::string_view text);

}  // namespace caravell::backups
