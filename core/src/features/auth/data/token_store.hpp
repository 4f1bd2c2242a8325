#pragma once
// Where the account server's tokens are kept between calls.
#include <optional>
#include <string>

namespace caravell {

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  virtual std::optional<std::string> accessToken() = 0;
  virtual std::optional<std::string> refreshToken() = 0;
  // A token left empty keeps its current value.
  virtual void storeTokens(const std::optional<std::string>& access, const std::optional<std::string>& refresh) = 0;
  virtual void clearTokens() = 0;
};

}  // namespace caravell
