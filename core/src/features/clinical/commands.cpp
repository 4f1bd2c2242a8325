/*
 * Registers every clinical.* command on the table as a lambda that reads its arguments, calls
 * args.finish() and only then calls a use case. It turns the use case's result into JSON or passes
 * its error on unchanged. Each handler is added with addForUser and gets a SessionUser. All
 * handlers except the two code-list commands pass that user's id to the use case. Each lambda
 * captures its own copy of the shared pointer to the use case it calls. Three helpers fold a
 * Result into JSON: a list, a single record, or {"deleted": bool}.
 */
#include "features/clinical/commands.hpp"

#include "features/clinical/clinical_args.hpp"
#include "features/clinical/clinical_json.hpp"
#include "features/profiles/calendar_day_arg.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// The default metric names in the page's language.
const std::vector<std::string>& defaultMetricNames(const std::string& language) {
  // Both lists are built once, on the first call. Any language other than "en" gets the German
  // names, which is also the default the seeding command uses.
  static const std::vector<std::string> german = {"Stimmung", "Pünktlichkeit", "Suizidalität"};
  static const std::vector<std::string> english = {"Mood", "Punctuality", "Suicidality"};
  return language == "en" ? english : german;
}

// An error from the use case is returned as is; otherwise each element is mapped, and an empty
// vector gives [].
template <class T, class Map>
Result<json> answerList(Result<std::vector<T>> items, Map map) {
  if (!items) return err(items.error());
  return listToJson(*items, map);
}

// An error is returned as is; otherwise the one record is mapped.
template <class T, class Map>
Result<json> answerOne(Result<T> item, Map map) {
  if (!item) return err(item.error());
  return map(*item);
}

// The use case's bool is returned as the "deleted" flag, so false comes back as a normal answer,
// not as an error.
Result<json> answerDeleted(Result<bool> deleted) {
  if (!deleted) return err(deleted.error());
  return json{{"deleted", *deleted}};
}

}  // namespace

// The four pointers are copied once here and then captured by value in each lambda that needs
// them.
void registerClinicalCommands(CommandTable& table, const ClinicalUseCases& useCases) {
  auto diagnoses = useCases.diagnoses;
  auto therapy = useCases.therapy;
  auto metrics = useCases.metrics;
  auto overview = useCases.overview;

  // Code lists and search.
  table.addForUser("clinical.getCodeSystems", [](const SessionUser&, ArgReader& args) -> Result<json> {
    // No field is read, but finish still runs, so the reader's checks decide before the fixed list
    // kCodeSystems is returned.
    if (auto done = args.finish(); !done) return err(done.error());
    json list = json::array();
    for (const auto& system : kCodeSystems) list.push_back(codeSystemToJson(system));
    return list;
  });
  table.addForUser("clinical.searchCodes", [diagnoses](const SessionUser&, ArgReader& args) -> Result<json> {
    // All arguments are read before finish, so a failure in readCodeSystems surfaces there, before
    // its empty result reaches searchCodes. A missing term filter becomes the empty string.
    const auto systems = readCodeSystems(args);
    const auto term = args.optionalText("termFilter", kSearchTermRule).value_or("");
    if (auto done = args.finish(); !done) return err(done.error());
    auto found = diagnoses->searchCodes(systems, term);
    if (!found) return err(found.error());
    json list = json::array();
    // The search yields pointers to codes, which are dereferenced for mapping.
    for (const ClinicalCode* code : *found) list.push_back(clinicalCodeToJson(*code));
    return list;
  });

  // Diagnoses.
  table.addForUser("clinical.getDiagnostics", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    // The dereference of profileId relies on finish failing when a required field could not be
    // read. This pattern repeats in every handler below.
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(diagnoses->getAllDiagnostics(user.id, *profileId), diagnosticToJson);
  });
  table.addForUser("clinical.createDiagnostic", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    // true: code id and date must be present for a new diagnosis.
    const auto fields = readDiagnosticFields(args, true);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(diagnoses->createDiagnostic(user.id, *profileId, fields), diagnosticToJson);
  });
  table.addForUser("clinical.updateDiagnostic", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // false: only the fields sent are filled, for an update.
    const auto fields = readDiagnosticFields(args, false);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(diagnoses->updateDiagnostic(user.id, *id, fields), diagnosticToJson);
  });
  table.addForUser("clinical.deleteDiagnostic", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(diagnoses->deleteDiagnostic(user.id, *id));
  });

  // Medications.
  table.addForUser("clinical.getMedications", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(diagnoses->getAllMedications(user.id, *profileId), medicationToJson);
  });
  table.addForUser("clinical.createMedication", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    const auto fields = readMedicationFields(args, true);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(diagnoses->createMedication(user.id, *profileId, fields), medicationToJson);
  });
  table.addForUser("clinical.updateMedication", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto fields = readMedicationFields(args, false);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(diagnoses->updateMedication(user.id, *id, fields), medicationToJson);
  });
  table.addForUser("clinical.deleteMedication", [diagnoses](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(diagnoses->deleteMedication(user.id, *id));
  });

  // Medical history.
  table.addForUser("clinical.getMedicalHistory", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto history = therapy->getMedicalHistory(user.id, *profileId);
    if (!history) return err(history.error());
    // A failed lookup is an error, while a client without a history row is answered with JSON
    // null.
    return *history ? medicalHistoryToJson(**history) : json(nullptr);
  });
  table.addForUser("clinical.getOrCreateMedicalHistory", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->getOrCreateMedicalHistory(user.id, *profileId), medicalHistoryToJson);
  });
  table.addForUser("clinical.saveMedicalHistoryNotes", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    // Absent and null notes both reach the use case as nullopt.
    const auto notes = readNotes(args, "notes");
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->saveMedicalHistoryNotes(user.id, *profileId, notes), medicalHistoryToJson);
  });

  // Goals.
  table.addForUser("clinical.getGoals", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(therapy->getGoals(user.id, *profileId), goalToJson);
  });
  table.addForUser("clinical.createGoal", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    const auto fields = readGoalFields(args, true);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->createGoal(user.id, *profileId, fields), goalToJson);
  });
  table.addForUser("clinical.updateGoal", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto fields = readGoalFields(args, false);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->updateGoal(user.id, *id, fields), goalToJson);
  });
  table.addForUser("clinical.deleteGoal", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(therapy->deleteGoal(user.id, *id));
  });
  table.addForUser("clinical.markGoalAchieved", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // The day is required here; the session id is optional, and the use case checks that it
    // belongs to this user's client.
    const auto date = profiles::readCalendarDay(args, "date");
    const auto sessionId = args.optionalText("sessionId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->markGoalAchieved(user.id, *id, *date, sessionId), goalToJson);
  });

  // Events.
  table.addForUser("clinical.getEvents", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(therapy->getEvents(user.id, *profileId), eventToJson);
  });
  table.addForUser("clinical.createEvent", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    const auto fields = readEventFields(args, true);
    // The session id is read after the event fields but before finish, like every other argument.
    const auto sessionId = args.optionalText("sessionId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->createEvent(user.id, *profileId, fields, sessionId), eventToJson);
  });
  table.addForUser("clinical.updateEvent", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto fields = readEventFields(args, false);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(therapy->updateEvent(user.id, *id, fields), eventToJson);
  });
  table.addForUser("clinical.deleteEvent", [therapy](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(therapy->deleteEvent(user.id, *id));
  });

  // Metric templates.
  table.addForUser("clinical.getGlobalMetrics", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(metrics->getGlobalMetrics(user.id), globalMetricToJson);
  });
  table.addForUser("clinical.createGlobalMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto name = args.text("name", kNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(metrics->createGlobalMetric(user.id, *name), globalMetricToJson);
  });
  table.addForUser("clinical.updateGlobalMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto name = args.text("name", kNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(metrics->updateGlobalMetric(user.id, *id, *name), globalMetricToJson);
  });
  table.addForUser("clinical.deleteGlobalMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(metrics->deleteGlobalMetric(user.id, *id));
  });
  table.addForUser("clinical.seedDefaultMetrics", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Only "de" and "en" are accepted; without the argument German is used.
    const auto language = args.optionalChoice("language", {"de", "en"}).value_or("de");
    if (auto done = args.finish(); !done) return err(done.error());
    // The seeding call returns a list of global metrics, which is mapped like the one from
    // getGlobalMetrics.
    return answerList(metrics->seedDefaultsIfNeeded(user.id, defaultMetricNames(language)), globalMetricToJson);
  });

  // A client's metrics.
  table.addForUser("clinical.getProfileMetrics", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerList(metrics->getProfileMetrics(user.id, *profileId), profileMetricToJson);
  });
  table.addForUser("clinical.createProfileMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    const auto name = args.text("name", kNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(metrics->createProfileMetric(user.id, *profileId, *name), profileMetricToJson);
  });
  table.addForUser("clinical.updateProfileMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto name = args.text("name", kNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerOne(metrics->updateProfileMetric(user.id, *id, *name), profileMetricToJson);
  });
  table.addForUser("clinical.deleteProfileMetric", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answerDeleted(metrics->deleteProfileMetric(user.id, *id));
  });
  table.addForUser("clinical.initializeProfileMetrics", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // Returns the client's metrics as a list after initialising them.
    return answerList(metrics->initializeProfileMetrics(user.id, *profileId), profileMetricToJson);
  });
  table.addForUser("clinical.getMetricHistory", [metrics](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto history = metrics->getMetricHistory(user.id, *profileId);
    if (!history) return err(history.error());
    // The history is already a vector of series, so it is mapped as a whole rather than element by
    // element.
    return metricHistoryToJson(*history);
  });

  // Overview.
  table.addForUser("clinical.getOverview", [overview](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // The overview is mapped whole by overviewToJson, with its summary cards and timeline.
    return answerOne(overview->getOverview(user.id, *profileId), overviewToJson);
  });
}

}  // namespace caravell::clinical
