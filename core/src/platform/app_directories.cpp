/*
 * Builds each user's paths by appending fixed names to the sanitised user folder under the
 * application root: the data, backups and marker paths hang off resolveUserRootDir, and the files
 * folder and database hang off resolveUserDataDir.
 */
#include "platform/app_directories.hpp"

#include <string>

#include "common/text.hpp"

namespace caravell {

namespace fs = std::filesystem;

fs::path resolveUserRootDir(const fs::path& appRoot, std::string_view username) {
  return appRoot / sanitizeUsername(username);
}

fs::path resolveUserDataDir(const fs::path& appRoot, std::string_view username) {
  return resolveUserRootDir(appRoot, username) / AppDirectoryConstants::DATA;
}

fs::path resolveUserFilesDir(const fs::path& appRoot, std::string_view username) {
  return resolveUserDataDir(appRoot, username) / AppDirectoryConstants::FILES;
}

fs::path resolveUserBackupsDir(const fs::path& appRoot, std::string_view username) {
  return resolveUserRootDir(appRoot, username) / AppDirectoryConstants::BACKUPS;
}

fs::path resolveActiveDbAbsolutePath(const fs::path& appRoot, std::string_view username) {
  return resolveUserDataDir(appRoot, username) / AppDirectoryConstants::DB_FILENAME;
}

fs::path resolveSampleDataClearedMarkerPath(const fs::path& appRoot, std::string_view username) {
  return resolveUserRootDir(appRoot, username) / AppDirectoryConstants::SAMPLE_DATA_CLEARED_MARKER;
}

// This starts from the sanitised name alone, so the result stays relative and equals
// resolveActiveDbAbsolutePath with appRoot left off the front.
fs::path userDatabaseRelativePath(std::string_view username) {
  return fs::path(sanitizeUsername(username)) / AppDirectoryConstants::DATA / AppDirectoryConstants::DB_FILENAME;
}

}  // namespace caravell
