#pragma once
// Reading what the clinical screens send: each field with its type, cap and range. Days
// arrive as "YYYY-MM-DD" (the day picked, in the user's zone) and are kept as 00:00 UTC.
#include <optional>
#include <string>
#include <vector>

#include "features/clinical/domain/clinical_code.hpp"
#include "features/clinical/domain/clinical_records.hpp"
#include "runtime/arg_reader.hpp"

namespace caravell::clinical {

inline constexpr TextRule kIdRule{.maxLength = 100};
inline constexpr TextRule kNameRule{.maxLength = 200};
inline constexpr TextRule kSearchTermRule{.maxLength = 200};

// `required`: the fields a new record cannot do without must be there.
DiagnosticFields readDiagnosticFields(ArgReader& args, bool required);
MedicationFields readMedicationFields(ArgReader& args, bool required);
GoalFields readGoalFields(ArgReader& args, bool required);
EventFields readEventFields(ArgReader& args, bool required);
// "codeSystemIds": system codes or ids; absent: the psychiatric ICD-10 list alone.
std::vector<const CodeSystem*> readCodeSystems(ArgReader& args);
std::optional<std::string> readNotes(ArgReader& args, std::string_view field);

}  // namespace caravell::clinical
