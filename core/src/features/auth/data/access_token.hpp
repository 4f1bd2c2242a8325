#pragma once
#include <optional>
#include <string>

namespace caravell {

// The numeric "exp" claim of a JSON web token, read without checking the
// signature (only the server can check it); nothing when it cannot be read.
std::optional<long long> accessTokenExpiry(const std::string& token);

}  // namespace caravell
