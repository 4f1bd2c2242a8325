#pragma once
// Diagnoses with their codes resolved, code search and medications.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/data/code_catalog.hpp"
#include "features/clinical/data/record_store.hpp"
#include "features/clinical/domain/clinical_code.hpp"
#include "features/clinical/domain/clinical_records.hpp"
#include "platform/clock.hpp"

namespace caravell::clinical {

struct ResolvedDiagnostic {
  Diagnostic diagnostic;
  // None when the stored id is in no list: the diagnosis shows without a code.
  const ClinicalCode* clinicalCode = nullptr;
};

class DiagnosisUseCases {
 public:
  DiagnosisUseCases(db::DatabaseClient& database, const Clock& clock, std::shared_ptr<CodeCatalog> catalog);

  // Loads every list first; a list that cannot be read fails the call.
  Result<std::vector<ResolvedDiagnostic>> getAllDiagnostics(const std::string& userId, const std::string& profileId);
  // Needs a code from the lists and a day; physician and contact are cleared for a
  // self-made diagnosis.
  Result<ResolvedDiagnostic> createDiagnostic(const std::string& userId, const std::string& profileId,
                                              const DiagnosticFields& fields);
  // Only the given fields.
  Result<ResolvedDiagnostic> updateDiagnostic(const std::string& userId, const std::string& id,
                                              const DiagnosticFields& fields);
  Result<bool> deleteDiagnostic(const std::string& userId, const std::string& id);
  // The labels of the client's active diagnoses, newest first (for the header). The
  // caller has checked the profile is the user's.
  Result<std::vector<std::string>> activeDiagnosisLabels(const std::string& profileId);

  Result<std::vector<const ClinicalCode*>> searchCodes(const std::vector<const CodeSystem*>& systems,
                                                       const std::string& term);

  Result<std::vector<Medication>> getAllMedications(const std::string& userId, const std::string& profileId);
  // Refused when the client has one of the same name and prescriber (trimmed, any case).
  Result<Medication> createMedication(const std::string& userId, const std::string& profileId,
                                      const MedicationFields& fields);
  // The same rule against the client's other medications.
  Result<Medication> updateMedication(const std::string& userId, const std::string& id, const MedicationFields& fields);
  Result<bool> deleteMedication(const std::string& userId, const std::string& id);

 private:
  Result<ResolvedDiagnostic> resolved(const std::string& userId, const std::string& id);
  Result<void> checkCode(const std::string& codeId);
  Result<void> checkUniqueMedication(const std::string& userId, const std::string& profileId, const std::string& name,
                                     const std::string& prescriber, const std::optional<std::string>& exceptId);
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  std::shared_ptr<CodeCatalog> catalog_;
  RecordStore store_;
};

}  // namespace caravell::clinical
