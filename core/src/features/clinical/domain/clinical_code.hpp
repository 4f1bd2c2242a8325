#pragma once
// Diagnosis codes: the three read-only reference lists shipped with the program and
// the rule by which the picker searches them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caravell::clinical {

struct CodeReference {
  std::string label;
  std::optional<std::string> code;
};

struct ClinicalCode {
  // ICD-10: the code itself ("F32.1"); ICD-11: "icd11:" and the entity.
  std::string id;
  std::string codeSystemId;
  std::string code;
  std::string label;
  std::optional<std::string> definition;
  std::vector<CodeReference> inclusions;
  std::vector<CodeReference> exclusions;
  std::string classKind;  // chapter, block or category
  std::optional<std::string> parentCode;
  std::optional<std::string> codingNote;
  // Carried as it came (JSON text), without behaviour.
  std::optional<std::string> postcoordination;
};

struct CodeSystem {
  std::string_view id;
  std::string_view code;
  std::string_view description;
  std::string_view fileName;
};

inline constexpr std::array<CodeSystem, 3> kCodeSystems = {{
    {"00000000-0000-4000-8000-000000000001", "ICD-10-GM-F",
     "ICD-10-GM Psychische und Verhaltensstörungen (F00–F99)", "icd10gm-psycho.json"},
    {"00000000-0000-4000-8000-000000000002", "ICD-10-GM-Other",
     "ICD-10-GM Somatische Diagnosen (alle anderen Kapitel)", "icd10gm-somatic.json"},
    {"00000000-0000-4000-8000-000000000003", "ICD-11-Mental",
     "ICD-11 Psychische, neuronale und Schlafstörungen (Kap. 6 + 7)", "icd11-mental.json"},
}};

// The system with this code ("ICD-10-GM-F") or id; nothing for another text.
const CodeSystem* findCodeSystem(std::string_view codeOrId);

inline constexpr std::size_t kMaxCodeSearchResults = 100;

// A code with its search keys worked out once.
struct IndexedCode {
  const ClinicalCode* code = nullptr;
  std::string codeKey;   // folded code
  std::string labelKey;  // folded label
  std::string sortKey;   // the code in locale order
};

IndexedCode indexCode(const ClinicalCode& code);

// Codes whose code or label contains the term (folding case and accents), those whose
// code starts with it first, each group in locale order of the code; a blank term keeps
// every code, in that order. At most `limit`.
std::vector<const ClinicalCode*> searchCodes(const std::vector<const IndexedCode*>& pool, std::string_view term,
                                             std::size_t limit = kMaxCodeSearchResults);

}  // namespace caravell::clinical
