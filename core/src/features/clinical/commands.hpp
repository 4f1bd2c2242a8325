#pragma once
// Commands "clinical.*": a client's diagnoses, medications, medical history, goals,
// events and metrics, the code lists, and the overview. Arguments are read in
// clinical_args.cpp, answers mapped in clinical_json.cpp.
#include <memory>

#include "features/clinical/application/diagnosis_use_cases.hpp"
#include "features/clinical/application/metric_use_cases.hpp"
#include "features/clinical/application/overview_use_cases.hpp"
#include "features/clinical/application/therapy_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell::clinical {

struct ClinicalUseCases {
  std::shared_ptr<DiagnosisUseCases> diagnoses;
  std::shared_ptr<TherapyUseCases> therapy;
  std::shared_ptr<MetricUseCases> metrics;
  std::shared_ptr<OverviewUseCases> overview;
};

// The table must have the session.
void registerClinicalCommands(CommandTable& table, const ClinicalUseCases& useCases);

}  // namespace caravell::clinical
