/*
 * Stands in for the macOS mail bridge: composing always fails with a fixed code, and no default
 * mail program is ever named.
 */
#include "platform/mail.hpp"

namespace caravell {

Result<> composeAppleMail(const AppleMailDraft&) {
  auto failure = makeFailure(FailureKind::Unexpected, "mail_compose_apple_mail is only available on macOS",
                             "MAIL_COMPOSE_UNAVAILABLE");
  failure.expected = true;  // the platform, not a fault
  return err(failure);
}

std::optional<std::string> defaultMailHandlerBundleId() { return std::nullopt; }

}  // namespace caravell
