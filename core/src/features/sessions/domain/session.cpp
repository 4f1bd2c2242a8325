/*
 * Converts template choices to and from their stored text, and picks the name a session shows: the
 * trimmed custom name, else the stored one.
 */
#include "features/sessions/domain/session.hpp"

#include "common/unicode_text.hpp"

namespace caravell::sessions {

std::string_view templateChoiceName(TemplateChoice choice) {
  switch (choice) {
    case TemplateChoice::None: return "none";
    case TemplateChoice::Applied: return "applied";
    // Untouched shares the final return, so any value other than None or Applied is also named
    // "untouched".
    case TemplateChoice::Untouched: break;
  }
  return "untouched";
}

TemplateChoice parseTemplateChoice(std::string_view text) {
  if (text == "none") return TemplateChoice::None;
  if (text == "applied") return TemplateChoice::Applied;
  return TemplateChoice::Untouched;
}

std::string sessionDisplayName(const Session& session) {
  if (session.customName) {
    std::string trimmed = trimText(*session.customName);
    if (!trimmed.empty()) return trimmed;
  }
  return session.sessionName;
}

}  // namespace caravell::sessions
