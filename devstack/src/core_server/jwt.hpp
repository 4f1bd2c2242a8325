#pragma once
// HS256 JSON web tokens, as the account server hands them out.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace caravell::devstack {

std::string base64UrlEncode(const std::string& bytes);
std::optional<std::string> base64UrlDecode(const std::string& text);

std::string signJwt(const nlohmann::json& payload, const std::string& secret);
// The payload when the signature holds; expiry is the caller's business.
std::optional<nlohmann::json> verifyJwt(const std::string& token, const std::string& secret);

}  // namespace caravell::devstack
