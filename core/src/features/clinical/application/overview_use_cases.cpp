/*
 * Builds a client's overview tab by filling one OverviewInput from the profile's creation time,
 * the clock, the client's sessions, goals, events and diagnoses, and any data that the optional
 * ClinicalSeams hooks supply. The input is then passed to both buildOverviewCards and
 * buildProfileTimeline. A failure from any source fails the whole call.
 */
#include "features/clinical/application/overview_use_cases.hpp"

#include "features/clinical/application/clinical_failures.hpp"
#include "features/clinical/data/session_reader.hpp"

namespace caravell::clinical {

OverviewUseCases::OverviewUseCases(db::DatabaseClient& database, const Clock& clock,
                                   std::shared_ptr<DiagnosisUseCases> diagnoses,
                                   std::shared_ptr<const ClinicalSeams> seams)
    : database_(database),
      clock_(clock),
      diagnoses_(std::move(diagnoses)),
      seams_(seams ? std::move(seams) : std::make_shared<const ClinicalSeams>()),
      store_(database) {}

Result<ProfileOverview> OverviewUseCases::getOverview(const std::string& userId, const std::string& profileId) {
  auto createdAt = profileCreatedAt(database_, userId, profileId);
  if (!createdAt) return err(createdAt.error());
  // An empty result means no profile of this user, and it stops the call before anything else is
  // read.
  if (!*createdAt) return err(profileNotFound());

  OverviewInput input;
  input.profileCreatedAt = **createdAt;
  input.now = std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
  auto sessions = overviewSessions(database_, userId, profileId);
  if (!sessions) return err(sessions.error());
  input.sessions = std::move(*sessions);
  auto goals = store_.goals(userId, profileId);
  if (!goals) return err(goals.error());
  input.goals = std::move(*goals);
  auto events = store_.events(userId, profileId);
  if (!events) return err(events.error());
  input.events = std::move(*events);
  auto diagnoses = diagnoses_->getAllDiagnostics(userId, profileId);
  if (!diagnoses) return err(diagnoses.error());
  // The post-increment tests the count before it grows, so the label comes only from the first
  // active diagnosis in getAllDiagnostics' order. If that one has no resolved code, the label
  // stays unset even when later active ones have codes.
  for (const auto& d : *diagnoses) {
    if (d.diagnostic.status != "active") continue;
    if (input.activeDiagnoses++ == 0 && d.clinicalCode) input.firstActiveDiagnosisLabel = d.clinicalCode->label;
  }
  // An unset hook leaves its part of the input at its default, while a hook that fails fails the
  // overview.
  if (seams_->invoices) {
    auto invoices = seams_->invoices(userId, profileId);
    if (!invoices) return err(invoices.error());
    input.invoices = std::move(*invoices);
  }
  if (seams_->documents) {
    auto documents = seams_->documents(userId, profileId);
    if (!documents) return err(documents.error());
    input.documents = std::move(*documents);
  }
  if (seams_->appointments) {
    auto appointments = seams_->appointments(userId, profileId);
    if (!appointments) return err(appointments.error());
    input.appointments = std::move(*appointments);
  }
  return ProfileOverview{buildOverviewCards(input), buildProfileTimeline(input)};
}

}  // namespace caravell::clinical
