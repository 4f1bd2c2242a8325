/*
 * Manages a profile's diagnoses and medications. Reads go through the store, and each diagnosis is
 * paired with its clinical code from the catalog. Writes validate their input, then insert or
 * update the owned row inside a database transaction and read it back, so callers get what was
 * stored. Diagnoses need a code the catalog knows, medications must be unique by name and
 * prescriber within the profile, and self-diagnosed entries have their doctor, prescriber and
 * contact written as empty. Timestamps come from the injected clock.
 */
#include "features/clinical/application/diagnosis_use_cases.hpp"

#include "common/unicode_text.hpp"
#include "features/clinical/application/clinical_failures.hpp"
#include "features/clinical/data/owned_rows.hpp"
#include "features/clinical/domain/medication_rule.hpp"
#include "platform/uuid.hpp"

namespace caravell::clinical {
namespace {

// Returns nothing for absent or whitespace-only text; otherwise it returns the original untrimmed
// text, so " note " stays " note ".
std::optional<std::string> blankToNull(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = trimText(*text);
  if (trimmed.empty()) return std::nullopt;
  return *text;
}

}  // namespace

DiagnosisUseCases::DiagnosisUseCases(db::DatabaseClient& database, const Clock& clock,
                                     std::shared_ptr<CodeCatalog> catalog)
    : database_(database), clock_(clock), catalog_(std::move(catalog)), store_(database) {}

// Epoch seconds from the injected clock, with sub-second parts truncated.
std::int64_t DiagnosisUseCases::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

// The catalog is loaded before any lookup. Any catalog or store error aborts the whole list, but a
// diagnosis whose code is not found is still listed with whatever find returned.
Result<std::vector<ResolvedDiagnostic>> DiagnosisUseCases::getAllDiagnostics(const std::string& userId,
                                                                            const std::string& profileId) {
  if (auto loaded = catalog_->loadAll(); !loaded) return err(loaded.error());
  auto rows = store_.diagnostics(userId, profileId);
  if (!rows) return err(rows.error());
  std::vector<ResolvedDiagnostic> list;
  list.reserve(rows->size());
  for (auto& diagnostic : *rows) {
    auto code = catalog_->find(diagnostic.clinicalCodeId);
    if (!code) return err(code.error());
    list.push_back({std::move(diagnostic), *code});
  }
  return list;
}

// Keeps two cases apart: a catalog failure is passed on, while a code the catalog does not know
// becomes the validation refusal UNKNOWN_CLINICAL_CODE.
Result<void> DiagnosisUseCases::checkCode(const std::string& codeId) {
  auto code = catalog_->find(codeId);
  if (!code) return err(code.error());
  if (!*code) return err(refused("Unknown clinical code", "UNKNOWN_CLINICAL_CODE"));
  return {};
}

// Used to read back after each write, so the caller receives the stored row paired with its
// resolved code.
Result<ResolvedDiagnostic> DiagnosisUseCases::resolved(const std::string& userId, const std::string& id) {
  auto stored = store_.diagnostic(userId, id);
  if (!stored) return err(stored.error());
  if (!*stored) return err(notFound("Diagnostic not found"));
  auto code = catalog_->find((*stored)->clinicalCodeId);
  if (!code) return err(code.error());
  return ResolvedDiagnostic{std::move(**stored), *code};
}

// The code and date are required, and the code is checked before the transaction opens; profile
// ownership is checked inside it. Status defaults to "active" and the self flag to false. When
// self is true, doctor and contact are written empty whatever was sent.
Result<ResolvedDiagnostic> DiagnosisUseCases::createDiagnostic(const std::string& userId, const std::string& profileId,
                                                               const DiagnosticFields& fields) {
  if (!fields.clinicalCodeId || !fields.date) {
    return err(refused("Please select a clinical code and a date", "CLINICAL_CODE_REQUIRED"));
  }
  if (auto known = checkCode(*fields.clinicalCodeId); !known) return err(known.error());
  const bool self = fields.isSelfDiagnoser.value_or(false);
  return database_.withTransaction([&](db::Transaction&) -> Result<ResolvedDiagnostic> {
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    const std::string id = newUuidV4();
    const Columns columns{
        {"clinical_code_id", *fields.clinicalCodeId},
        {"doctor", self ? std::string() : trimText(fields.doctor.value_or(""))},
        {"contact", self ? std::string() : trimText(fields.contact.value_or(""))},
        {"date", *fields.date},
        {"status", fields.status.value_or("active")},
        {"is_self_diagnoser", self},
        {"notes", fields.notes ? blankToNull(*fields.notes) : std::nullopt},
    };
    if (auto inserted = insertOwned(database_, "profile_diagnostics", id, profileId, columns, nowSeconds(),
                                    "Failed to create diagnostic");
        !inserted) {
      return err(inserted.error());
    }
    // Read back inside the same transaction, so a failed read-back makes the whole create fail.
    return resolved(userId, id);
  });
}

// A partial update: only the fields provided are written. The effective self flag falls back to
// the stored one, and while it is true, doctor and contact are cleared on every update. For
// example, with a stored self flag of true, an update of only the notes writes notes, doctor ""
// and contact "".
Result<ResolvedDiagnostic> DiagnosisUseCases::updateDiagnostic(const std::string& userId, const std::string& id,
                                                               const DiagnosticFields& fields) {
  if (fields.clinicalCodeId) {
    if (auto known = checkCode(*fields.clinicalCodeId); !known) return err(known.error());
  }
  return database_.withTransaction([&](db::Transaction&) -> Result<ResolvedDiagnostic> {
    auto stored = store_.diagnostic(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound("Diagnostic not found"));
    const bool self = fields.isSelfDiagnoser.value_or((*stored)->isSelfDiagnoser);
    Columns columns;
    if (fields.clinicalCodeId) columns.emplace_back("clinical_code_id", *fields.clinicalCodeId);
    if (fields.date) columns.emplace_back("date", *fields.date);
    if (fields.status) columns.emplace_back("status", *fields.status);
    if (fields.isSelfDiagnoser) columns.emplace_back("is_self_diagnoser", *fields.isSelfDiagnoser);
    if (self) {
      columns.emplace_back("doctor", std::string());
      columns.emplace_back("contact", std::string());
    } else {
      if (fields.doctor) columns.emplace_back("doctor", trimText(*fields.doctor));
      if (fields.contact) columns.emplace_back("contact", trimText(*fields.contact));
    }
    if (fields.notes) columns.emplace_back("notes", blankToNull(*fields.notes));
    auto updated = updateOwned(database_, "profile_diagnostics", userId, id, columns, nowSeconds(),
                               "Failed to update diagnostic");
    if (!updated) return err(updated.error());
    return resolved(userId, id);
  });
}

Result<bool> DiagnosisUseCases::deleteDiagnostic(const std::string& userId, const std::string& id) {
  return deleteOwned(database_, "profile_diagnostics", userId, id, "Failed to delete diagnostic");
}

// Newest date first, with ties broken by created_at and then id so the order is stable. A missing
// code id is looked up as "", and codes the catalog does not know are skipped instead of failing.
Result<std::vector<std::string>> DiagnosisUseCases::activeDiagnosisLabels(const std::string& profileId) {
  auto rows = database_.select(
      "SELECT clinical_code_id FROM profile_diagnostics WHERE profile_id = ? AND status = 'active' "
      "ORDER BY date DESC, created_at DESC, id",
      {profileId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get diagnostics for profile " + profileId));
  std::vector<std::string> labels;
  for (const auto& row : *rows) {
    auto code = catalog_->find(row[0].asText().value_or(""));
    if (!code) return err(code.error());
    if (*code) labels.push_back((*code)->label);
  }
  return labels;
}

// Narrows the catalog to the given systems, then hands matching to clinical::searchCodes; a
// catalog failure is returned unchanged.
Result<std::vector<const ClinicalCode*>> DiagnosisUseCases::searchCodes(const std::vector<const CodeSystem*>& systems,
                                                                        const std::string& term) {
  auto pool = catalog_->codesOf(systems);
  if (!pool) return err(pool.error());
  return clinical::searchCodes(*pool, term);
}

Result<std::vector<Medication>> DiagnosisUseCases::getAllMedications(const std::string& userId,
                                                                    const std::string& profileId) {
  return store_.medications(userId, profileId);
}

// A linear scan comparing medicationKey values. exceptId skips the row being updated, so saving it
// with its own name and prescriber does not collide with itself.
Result<void> DiagnosisUseCases::checkUniqueMedication(const std::string& userId, const std::string& profileId,
                                                      const std::string& name, const std::string& prescriber,
                                                      const std::optional<std::string>& exceptId) {
  auto existing = store_.medications(userId, profileId);
  if (!existing) return err(existing.error());
  const std::string key = medicationKey(name, prescriber);
  for (const auto& medication : *existing) {
    if (exceptId && medication.id == *exceptId) continue;
    if (medicationKey(medication.name, medication.prescriber) == key) {
      return err(refused("Medication with same name and prescriber already exists", "MEDICATION_EXISTS"));
    }
  }
  return {};
}

// The name is trimmed and required, and a date is required. When self is true, the prescriber is
// empty, so the uniqueness key uses an empty prescriber; is_active defaults to true.
Result<Medication> DiagnosisUseCases::createMedication(const std::string& userId, const std::string& profileId,
                                                       const MedicationFields& fields) {
  const std::string name = trimText(fields.name.value_or(""));
  if (name.empty()) return err(refused("Please enter a medication name", "MEDICATION_NAME_REQUIRED"));
  if (!fields.date) return err(refused("Please choose a date", "DATE_REQUIRED"));
  const bool self = fields.isSelfDiagnoser.value_or(false);
  const std::string prescriber = self ? std::string() : trimText(fields.prescriber.value_or(""));
  // The check and the insert in one transaction: two quick saves cannot both pass it.
  return database_.withTransaction([&](db::Transaction&) -> Result<Medication> {
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    if (auto unique = checkUniqueMedication(userId, profileId, name, prescriber, std::nullopt); !unique) {
      return err(unique.error());
    }
    const std::string id = newUuidV4();
    const Columns columns{
        {"name", name},
        {"prescriber", prescriber},
        {"contact", self ? std::string() : trimText(fields.contact.value_or(""))},
        {"date", *fields.date},
        {"notes", fields.notes ? blankToNull(*fields.notes) : std::nullopt},
        {"is_self_diagnoser", self},
        {"is_active", fields.isActive.value_or(true)},
    };
    if (auto inserted = insertOwned(database_, "profile_medications", id, profileId, columns, nowSeconds(),
                                    "Failed to create medication");
        !inserted) {
      return err(inserted.error());
    }
    auto stored = store_.medication(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound("Medication not found"));
    return std::move(**stored);
  });
}

// The final name and prescriber are merged from the stored row before the uniqueness check, so the
// check sees the values that will be stored. The profile comes from the stored row, because the
// caller gives only the medication id.
Result<Medication> DiagnosisUseCases::updateMedication(const std::string& userId, const std::string& id,
                                                       const MedicationFields& fields) {
  if (fields.name && trimText(*fields.name).empty()) {
    return err(refused("Please enter a medication name", "MEDICATION_NAME_REQUIRED"));
  }
  return database_.withTransaction([&](db::Transaction&) -> Result<Medication> {
    auto stored = store_.medication(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound("Medication not found"));
    const Medication& before = **stored;
    const bool self = fields.isSelfDiagnoser.value_or(before.isSelfDiagnoser);
    const std::string name = fields.name ? trimText(*fields.name) : before.name;
    const std::string prescriber = self ? std::string() : (fields.prescriber ? trimText(*fields.prescriber) : before.prescriber);
    if (auto unique = checkUniqueMedication(userId, before.profileId, name, prescriber, id); !unique) {
      return err(unique.error());
    }
    Columns columns;
    if (fields.name) columns.emplace_back("name", name);
    // The prescriber is also written when self is true, so switching to self clears any stored
    // prescriber and contact even if they were not sent.
    if (fields.prescriber || self) columns.emplace_back("prescriber", prescriber);
    if (self) {
      columns.emplace_back("contact", std::string());
    } else if (fields.contact) {
      columns.emplace_back("contact", trimText(*fields.contact));
    }
    if (fields.date) columns.emplace_back("date", *fields.date);
    if (fields.notes) columns.emplace_back("notes", blankToNull(*fields.notes));
    if (fields.isSelfDiagnoser) columns.emplace_back("is_self_diagnoser", *fields.isSelfDiagnoser);
    if (fields.isActive) columns.emplace_back("is_active", *fields.isActive);
    auto updated = updateOwned(database_, "profile_medications", userId, id, columns, nowSeconds(),
                               "Failed to update medication");
    if (!updated) return err(updated.error());
    // Read back after the update inside the transaction, so the caller receives the merged stored
    // row.
    auto after = store_.medication(userId, id);
    if (!after) return err(after.error());
    if (!*after) return err(notFound("Medication not found"));
    return std::move(**after);
  });
}

Result<bool> DiagnosisUseCases::deleteMedication(const std::string& userId, const std::string& id) {
  return deleteOwned(database_, "profile_medications", userId, id, "Failed to delete medication");
}

}  // namespace caravell::clinical
