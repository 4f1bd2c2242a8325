#pragma once
// Which archive entry names may be extracted. A name is refused when it is
// absolute (slash, backslash or drive letter), has a ".." segment (segments split
// at runs of slashes and backslashes), holds a backslash or a control character,
// or is empty; and a joined path must stay inside its destination.
#include <filesystem>
#include <string_view>

namespace caravell::backups {

bool isSuspiciousArchiveEntryName(std::string_view name);

// Lexical: both paths normalised; inside means equal or below, so a sibling
// folder whose name merely begins with the parent's name ("foo-bar" for "foo") is outside.
bool isPathInsideDir(const std::filesystem::path& child, const std::filesystem::path& parent);

}  // namespace caravell::backups
