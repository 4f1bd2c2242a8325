/*
 * Reads the arguments of the clinical commands into the field struct of each record type, capping
 * each kind of text at its own length. Each reader takes `required`: true makes the title, day or
 * code id mandatory, as when a record is created; false lets them be absent, as in updates. Notes
 * and descriptions are read with nullableText, which keeps a sent null apart from a missing field.
 * Readers report failures through the ArgReader rather than by their return value, and the caller
 * sees them at args.finish().
 */
#include "features/clinical/clinical_args.hpp"

#include <algorithm>

#include "features/profiles/calendar_day_arg.hpp"

namespace caravell::clinical {
namespace {

using profiles::readCalendarDay;
using profiles::readOptionalCalendarDay;

constexpr TextRule kTitleRule{.maxLength = 500};
constexpr TextRule kPersonRule{.maxLength = 300};
constexpr TextRule kLongTextRule{.maxLength = 100'000, .multiline = true};

// Picks the required or optional calendar-day reader, so one call site serves both create
// (required) and update (optional).
std::optional<std::int64_t> day(ArgReader& args, std::string_view field, bool required) {
  return required ? readCalendarDay(args, field) : readOptionalCalendarDay(args, field);
}

// Same choice for text: `required` selects args.text, otherwise args.optionalText, both under the
// given rule.
std::optional<std::string> text(ArgReader& args, std::string_view field, TextRule rule, bool required) {
  return required ? args.text(field, rule) : args.optionalText(field, rule);
}

}  // namespace

// A missing field and an explicit null both come out as nullopt. The caller cannot tell them
// apart, and both mean "no notes".
std::optional<std::string> readNotes(ArgReader& args, std::string_view field) {
  auto notes = args.nullableText(field, kLongTextRule);
  return notes ? *notes : std::nullopt;
}

// Only the code id and the date depend on `required`; doctor, contact, status and the flag stay
// optional even on create. Status must be one of the three entries of kDiagnosticStatuses.
DiagnosticFields readDiagnosticFields(ArgReader& args, bool required) {
  DiagnosticFields fields;
  fields.clinicalCodeId = text(args, "clinicalCodeId", kIdRule, required);
  fields.date = day(args, "date", required);
  fields.doctor = args.optionalText("doctor", kPersonRule);
  fields.contact = args.optionalText("contact", kPersonRule);
  fields.status = args.optionalChoice("status", {kDiagnosticStatuses[0], kDiagnosticStatuses[1], kDiagnosticStatuses[2]});
  fields.isSelfDiagnoser = args.optionalFlag("isSelfDiagnoser");
  fields.notes = args.nullableText("notes", kLongTextRule);
  return fields;
}

MedicationFields readMedicationFields(ArgReader& args, bool required) {
  MedicationFields fields;
  fields.name = text(args, "name", kNameRule, required);
  fields.date = day(args, "date", required);
  fields.prescriber = args.optionalText("prescriber", kPersonRule);
  fields.contact = args.optionalText("contact", kPersonRule);
  fields.notes = args.nullableText("notes", kLongTextRule);
  fields.isSelfDiagnoser = args.optionalFlag("isSelfDiagnoser");
  fields.isActive = args.optionalFlag("isActive");
  return fields;
}

// The achievement fields are read only when `required` is false. On create they stay unset
// whatever is sent.
GoalFields readGoalFields(ArgReader& args, bool required) {
  GoalFields fields;
  fields.title = text(args, "title", kTitleRule, required);
  fields.description = args.nullableText("description", kLongTextRule);
  if (!required) {
    fields.isAchieved = args.optionalFlag("isAchieved");
    fields.achievedDate = readOptionalCalendarDay(args, "achievedDate");
  }
  return fields;
}

EventFields readEventFields(ArgReader& args, bool required) {
  EventFields fields;
  fields.title = text(args, "title", kTitleRule, required);
  fields.eventDate = day(args, "eventDate", required);
  fields.description = args.nullableText("description", kLongTextRule);
  return fields;
}

// Absent or null gives the ICD-10-GM-F system alone. Anything other than an array, or an array
// longer than kCodeSystems, fails and yields an empty list. A non-string or unknown entry also
// fails with an empty list. Repeats are dropped and first-seen order kept, e.g.
// ["ICD-11-Mental","ICD-10-GM-F","ICD-11-Mental"] gives two systems in that order. The length
// check runs before dropping repeats, so a list longer than kCodeSystems is rejected even when its
// distinct entries would fit.
std::vector<const CodeSystem*> readCodeSystems(ArgReader& args) {
  const nlohmann::json* given = args.raw("codeSystemIds");
  if (!given || given->is_null()) return {findCodeSystem("ICD-10-GM-F")};
  std::vector<const CodeSystem*> systems;
  if (!given->is_array() || given->size() > kCodeSystems.size()) {
    args.fail("codeSystemIds", arg_error::kType, "codeSystemIds must list at most three code systems");
    return systems;
  }
  for (const auto& item : *given) {
    const CodeSystem* system = item.is_string() ? findCodeSystem(item.get_ref<const std::string&>()) : nullptr;
    if (!system) {
      args.fail("codeSystemIds", arg_error::kNotAllowed,
                "codeSystemIds may hold only ICD-10-GM-F, ICD-10-GM-Other and ICD-11-Mental");
      return {};
    }
    if (std::find(systems.begin(), systems.end(), system) == systems.end()) systems.push_back(system);
  }
  return systems;
}

}  // namespace caravell::clinical
