#pragma once
// The client's diagnoses, medications, goals, events and medical history rows.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/data/owned_rows.hpp"
#include "features/clinical/domain/clinical_records.hpp"

namespace caravell::clinical {

class RecordStore {
 public:
  explicit RecordStore(db::DatabaseClient& database) : database_(database) {}

  db::DatabaseClient& database() { return database_; }

  // Newest diagnosis day first.
  Result<std::vector<Diagnostic>> diagnostics(const std::string& userId, const std::string& profileId);
  Result<std::optional<Diagnostic>> diagnostic(const std::string& userId, const std::string& id);
  // Newest day first.
  Result<std::vector<Medication>> medications(const std::string& userId, const std::string& profileId);
  Result<std::optional<Medication>> medication(const std::string& userId, const std::string& id);
  // Newest created first.
  Result<std::vector<Goal>> goals(const std::string& userId, const std::string& profileId);
  Result<std::optional<Goal>> goal(const std::string& userId, const std::string& id);
  // Newest event day first.
  Result<std::vector<TherapeuticEvent>> events(const std::string& userId, const std::string& profileId);
  Result<std::optional<TherapeuticEvent>> event(const std::string& userId, const std::string& id);
  // The oldest row, should a client have several.
  Result<std::optional<MedicalHistory>> medicalHistory(const std::string& userId, const std::string& profileId);

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell::clinical
