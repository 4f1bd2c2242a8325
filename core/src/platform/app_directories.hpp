#pragma once
// Where each user's files live, below the application's local data directory.
// Every other module derives its paths from these names and functions.
#include <filesystem>
#include <string_view>

namespace caravell {

struct AppDirectoryConstants {
  static constexpr std::string_view DATA = "data";
  static constexpr std::string_view FILES = "files";
  static constexpr std::string_view BACKUPS = "backups";
  static constexpr std::string_view BACKUPS_TEMPORAL = "_temp";
  static constexpr std::string_view BACKUPS_AUTO = "auto";
  static constexpr std::string_view BACKUPS_MANUAL = "manual";
  static constexpr std::string_view DB_FILENAME = "caravell.db";
  static constexpr std::string_view SAMPLE_DATA_CLEARED_MARKER = ".sample-data-cleared";
};

// `appRoot` is the local data directory (AppPaths::localDataDir); `username` is
// the login name, sanitised here. Answers absolute paths when `appRoot` is absolute.
std::filesystem::path resolveUserRootDir(const std::filesystem::path& appRoot, std::string_view username);
std::filesystem::path resolveUserDataDir(const std::filesystem::path& appRoot, std::string_view username);
std::filesystem::path resolveUserFilesDir(const std::filesystem::path& appRoot, std::string_view username);
std::filesystem::path resolveUserBackupsDir(const std::filesystem::path& appRoot, std::string_view username);
std::filesystem::path resolveActiveDbAbsolutePath(const std::filesystem::path& appRoot, std::string_view username);
std::filesystem::path resolveSampleDataClearedMarkerPath(const std::filesystem::path& appRoot,
                                                         std::string_view username);

// The database path the login flow opens, relative to the local data directory:
// "{sanitised name}/data/caravell.db".
std::filesystem::path userDatabaseRelativePath(std::string_view username);

}  // namespace caravell
