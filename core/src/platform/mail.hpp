#pragma once
// The system mail program bridge. Composing in Apple Mail and asking which
// program opens ".eml" files exist on macOS only; elsewhere the first always
// fails with its fixed text and the second answers nothing.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace caravell {

struct AppleMailDraft {
  std::string to;
  std::string subject;
  std::string body;
  std::vector<std::string> attachmentPaths;
};

Result<> composeAppleMail(const AppleMailDraft& draft);
std::optional<std::string> defaultMailHandlerBundleId();

}  // namespace caravell
