#pragma once
// The video-call window: a second window of its own, showing the call service's
// page on the maker's domain, which logs the practitioner in by itself.
#include <string>

#include "common/result.hpp"

namespace caravell {

// Allowed: https, the maker's domain or a subdomain of it (matched on a dot
// boundary, so "evil-orbenfeld.com" is not "orbenfeld.com"), and the path
// "/connect", "/connect/…" or "/connectv1…". Everything else closes the window.
bool isAllowedCallAddress(const std::string& url, const std::string& makerDomain);

// The script that fills the call page's login once it is ready: every 500 ms,
// at most 120 times. The credentials sit in it as escaped JSON string literals.
std::string callWindowLoginScript(const std::string& username, const std::string& password);

class CallWindow {
 public:
  virtual ~CallWindow() = default;
  // Opens the window at `url` (already checked), or focuses the one that is open
  // without loading the new address. At most one window exists.
  virtual Result<> open(const std::string& url, const std::string& loginScript) = 0;
  virtual bool isOpen() = 0;
};

}  // namespace caravell
