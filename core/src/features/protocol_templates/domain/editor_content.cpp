/*
 * Maps content types to their stored names and back, and template types to the content type they
 * fill. It also builds the identity key and lists which content types go with a deleted profile or
 * session.
 */
#include "features/protocol_templates/domain/editor_content.hpp"

namespace caravell::protocol_templates {

std::string_view contentTypeName(ContentType type) {
  switch (type) {
    case ContentType::Anamnesis: return "anamnesis";
    case ContentType::SessionOfficialProtocol: return "session_official_protocol";
    case ContentType::SessionPrivateProtocol: return "session_private_protocol";
  }
  // Reached only for a value outside the enum.
  return "anamnesis";
}

std::optional<ContentType> parseContentType(std::string_view name) {
  // Linear search by name; an unknown name gives nullopt.
  for (const auto type : kAllContentTypes) {
    if (contentTypeName(type) == name) return type;
  }
  return std::nullopt;
}

ContentType contentTypeFor(TemplateType type) {
  switch (type) {
    case TemplateType::Official: return ContentType::SessionOfficialProtocol;
    case TemplateType::Private: return ContentType::SessionPrivateProtocol;
    case TemplateType::Anamnesis: return ContentType::Anamnesis;
  }
  return ContentType::Anamnesis;
}

// Session "s1"'s private protocol gives "session_private_protocol:s1".
std::string ContentIdentity::key() const { return std::string(contentTypeName(type)) + ":" + entityId; }

std::string_view versionTriggerName(VersionTrigger trigger) {
  // Every trigger other than SessionTimeout is named "screen_switch".
  return trigger == VersionTrigger::SessionTimeout ? "session_timeout" : "screen_switch";
}

std::vector<ContentType> profileContentTypes() { return {ContentType::Anamnesis}; }

std::vector<ContentType> sessionContentTypes() {
  return {ContentType::SessionOfficialProtocol, ContentType::SessionPrivateProtocol};
}

}  // namespace caravell::protocol_templates
