#pragma once
#include <string>
#include <string_view>

namespace caravell {

// A random version-4 UUID in lower case, e.g. "3f2b8c1e-9a4d-4e7f-b2c1-0d9e8f7a6b5c".
std::string newUuidV4();

// True for the canonical 36-character form (any version, either case).
bool isUuidText(std::string_view text);

}  // namespace caravell
