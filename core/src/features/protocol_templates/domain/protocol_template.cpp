/*
 * Converts template types to their stored names and back, compares names after trimming and case
 * folding, and names each type's built-in default.
 */
#include "features/protocol_templates/domain/protocol_template.hpp"

#include "common/unicode_text.hpp"

namespace caravell::protocol_templates {

std::string_view templateTypeName(TemplateType type) {
  switch (type) {
    case TemplateType::Official: return "official";
    case TemplateType::Private: return "private";
    case TemplateType::Anamnesis: return "anamnesis";
  }
  // Reached only for a value outside the enum.
  return "official";
}

std::optional<TemplateType> parseTemplateType(std::string_view name) {
  // An unrecognised name, including a differently cased one, gives nullopt.
  for (const auto type : kAllTemplateTypes) {
    if (templateTypeName(type) == name) return type;
  }
  return std::nullopt;
}

bool templateNamesMatch(std::string_view a, std::string_view b) {
  return foldCase(trimText(a)) == foldCase(trimText(b));
}

std::string_view builtInTemplateName(TemplateType type) {
  switch (type) {
    case TemplateType::Official: return "Standard Protocol";
    case TemplateType::Private: return "Session Notes";
    case TemplateType::Anamnesis: return "Standard Anamnesis";
  }
  // Out-of-enum values get an empty name.
  return "";
}

}  // namespace caravell::protocol_templates
