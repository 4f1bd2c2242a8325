#pragma once
// The live working copy of one rich text (one row per content type and owner) and
// its append-only versions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/protocol_templates/domain/protocol_template.hpp"

namespace caravell::protocol_templates {

enum class ContentType { Anamnesis, SessionOfficialProtocol, SessionPrivateProtocol };

inline constexpr ContentType kAllContentTypes[] = {ContentType::Anamnesis, ContentType::SessionOfficialProtocol,
                                                   ContentType::SessionPrivateProtocol};

std::string_view contentTypeName(ContentType type);
std::optional<ContentType> parseContentType(std::string_view name);
// The content type a template of this type fills.
ContentType contentTypeFor(TemplateType type);

// Whose text it is: the client profile id for the anamnesis, the session id for both protocols.
struct ContentIdentity {
  ContentType type = ContentType::Anamnesis;
  std::string entityId;

  // "<content type>:<entity id>"
  std::string key() const;
};

struct EditorContent {
  std::string id;
  ContentType type = ContentType::Anamnesis;
  std::string entityId;
  std::string content;
  std::optional<std::string> selectedTemplate;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

enum class VersionTrigger { SessionTimeout, ScreenSwitch };
std::string_view versionTriggerName(VersionTrigger trigger);

struct ContentVersion {
  std::string id;
  std::int64_t versionNumber = 0;
  ContentType type = ContentType::Anamnesis;
  std::string entityId;
  std::string content;  // empty in list answers, which carry no contents
  VersionTrigger trigger = VersionTrigger::ScreenSwitch;
  std::int64_t wordCount = 0;
  std::int64_t characterCount = 0;
  std::int64_t createdAt = 0;
};

// The content types an owner's deletion takes with it.
std::vector<ContentType> profileContentTypes();
std::vector<ContentType> sessionContentTypes();

}  // namespace caravell::protocol_templates
