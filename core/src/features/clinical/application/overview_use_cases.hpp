#pragma once
// The client's overview tab: the cards and the timeline, over the clinical records, the
// client's sessions and what joined features hand in through ClinicalSeams.
#include <memory>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/application/diagnosis_use_cases.hpp"
#include "features/clinical/domain/clinical_seams.hpp"
#include "features/clinical/domain/overview.hpp"
#include "platform/clock.hpp"

namespace caravell::clinical {

struct ProfileOverview {
  OverviewCards cards;
  std::vector<TimelineEntry> timeline;
};

class OverviewUseCases {
 public:
  OverviewUseCases(db::DatabaseClient& database, const Clock& clock, std::shared_ptr<DiagnosisUseCases> diagnoses,
                   std::shared_ptr<const ClinicalSeams> seams);

  Result<ProfileOverview> getOverview(const std::string& userId, const std::string& profileId);

 private:
  db::DatabaseClient& database_;
  const Clock& clock_;
  std::shared_ptr<DiagnosisUseCases> diagnoses_;
  std::shared_ptr<const ClinicalSeams> seams_;
  RecordStore store_;
};

}  // namespace caravell::clinical
