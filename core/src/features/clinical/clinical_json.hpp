/*
 * Declares the record-to-JSON mappers used by the clinical commands, and listToJson, which applies
 * a mapper to each element of a vector in order. An empty vector gives an empty JSON array.
 */
#pragma once
// The answers of the clinical commands. Days are 00:00 UTC of the picked day, in seconds.
#include <nlohmann/json.hpp>

#include "features/clinical/application/diagnosis_use_cases.hpp"
#include "features/clinical/application/overview_use_cases.hpp"
#include "features/clinical/application/therapy_use_cases.hpp"
#include "features/clinical/domain/clinical_code.hpp"
#include "features/clinical/domain/clinical_records.hpp"

namespace caravell::clinical {

nlohmann::json codeSystemToJson(const CodeSystem& system);
nlohmann::json clinicalCodeToJson(const ClinicalCode& code);
nlohmann::json diagnosticToJson(const ResolvedDiagnostic& diagnostic);
nlohmann::json medicationToJson(const Medication& medication);
nlohmann::json medicalHistoryToJson(const MedicalHistory& history);
nlohmann::json goalToJson(const Goal& goal);
nlohmann::json eventToJson(const TherapeuticEvent& event);
nlohmann::json globalMetricToJson(const GlobalMetric& metric);
nlohmann::json profileMetricToJson(const ProfileMetric& metric);
nlohmann::json metricHistoryToJson(const std::vector<MetricSeries>& history);
nlohmann::json overviewToJson(const ProfileOverview& overview);

// Map is any callable taking a const T& whose result converts to json. The mappers above are
// passed as plain function names.
template <class T, class Map>
nlohmann::json listToJson(const std::vector<T>& items, Map map) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& item : items) list.push_back(map(item));
  return list;
}

}  // namespace caravell::clinical
