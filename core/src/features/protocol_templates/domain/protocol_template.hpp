#pragma once
// Reusable starting documents for the three kinds of rich text. Per user and type:
// names are unique under templateNamesMatch, and at most one template is the default;
// a type that had a default keeps exactly one through every create, update and
// set-default (a delete may leave it without one).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace caravell::protocol_templates {

enum class TemplateType { Official, Private, Anamnesis };

inline constexpr TemplateType kAllTemplateTypes[] = {TemplateType::Official, TemplateType::Private,
                                                     TemplateType::Anamnesis};

std::string_view templateTypeName(TemplateType type);
std::optional<TemplateType> parseTemplateType(std::string_view name);

inline constexpr std::string_view kDuplicateTemplateNameCode = "DUPLICATE_TEMPLATE_NAME";
inline constexpr std::string_view kTemplateNotFoundCode = "TEMPLATE_NOT_FOUND";

struct ProtocolTemplate {
  std::string id;
  std::string userId;
  std::string name;
  TemplateType type = TemplateType::Official;
  std::string contentJson;
  bool isDefault = false;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

// Both names trimmed (Unicode spaces too) and case-folded, then compared.
bool templateNamesMatch(std::string_view a, std::string_view b);

// The built-in default of a type: its name; created with an empty document.
std::string_view builtInTemplateName(TemplateType type);

}  // namespace caravell::protocol_templates
