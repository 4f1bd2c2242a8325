/*
 * Extends the sessions fixture with a CalendarUseCases over the same database, clock and zone, its
 * own SessionUseCases on the shared seams_, a kept outbox and kUser as the current user. The
 * calendar is joined to the session seams, a profile-deletion participant forwards to it, and each
 * session seam then gets a hook that can be made to fail. Setting failAt_ to n makes the n-th seam
 * call after that fail, and 0 turns failures off. Lookup helpers flag missing data with EXPECT and
 * return empty values, and everything() serves before-and-after comparisons.
 */
#pragma once
// The sessions fixture with the calendar joined through the session and client seams,
// its outbox kept for inspection, and a switch that makes the n-th seam call fail.
#include <gtest/gtest.h>

#include <memory>

#include "features/calendar/application/calendar_use_cases.hpp"
#include "features/calendar/module.hpp"
#include "features/profiles/domain/profile_seams.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "features/sessions/sessions_fixture.hpp"

namespace caravell::calendar::testing {

using sessions::testing::kUser;
using sessions::testing::vienna;

// Gives Unix seconds for a Vienna wall-clock time, the form in which the calendar commands take
// and return times.
inline std::int64_t at(int y, unsigned m, unsigned d, int h, int min = 0) {
  return std::chrono::duration_cast<std::chrono::seconds>(vienna(y, m, d, h, min).time_since_epoch()).count();
}

class CalendarFixture : public sessions::testing::SessionsFixture {
 protected:
  void SetUp() override {
    SessionsFixture::SetUp();
    outbox_ = std::make_shared<PendingCalendarChanges>();
    calendar_ = std::make_shared<CalendarUseCases>(
        db(), clock_, zone_, std::make_shared<sessions::SessionUseCases>(db(), clock_, zone_, seams_), outbox_,
        [] { return std::optional<std::string>(kUser); });
    joinSessionSeams(*seams_, calendar_);
    auto profileSeams = std::make_shared<profiles::ProfileSeams>();
    profileSeams->deleteParticipants.push_back(
        [calendar = calendar_](const profiles::Profile& p) -> Result<profiles::AfterProfileDeleted> {
          if (auto done = calendar->profileDeleted(p.id); !done) return err(done.error());
          return profiles::AfterProfileDeleted{};
        });
    profiles_ = std::make_unique<profiles::ProfileUseCases>(db(), clock_, profileSeams);
    // Every seam call counts down; the one reaching zero fails.
    auto failing = [this]() -> Result<void> {
      // With failAt_ = 2, the first call leaves 1 and passes, the second reaches 0 and fails, and
      // later calls see 0 and pass.
      if (failAt_ > 0 && --failAt_ == 0) return err(FailureKind::Database, "Injected failure");
      return {};
    };
    // Pushed after joinSessionSeams, so in each list these hooks come after the calendar's own.
    seams_->created.push_back([failing](const sessions::Session&) { return failing(); });
    seams_->scheduleChanged.push_back([failing](const sessions::Session&, const sessions::Session&) { return failing(); });
    seams_->servicesChanged.push_back([failing](const sessions::Session&) { return failing(); });
    seams_->transferred.push_back([failing](const sessions::Session&, const sessions::Session&) { return failing(); });
    seams_->deleteParticipants.push_back([failing](const sessions::Session&) -> Result<sessions::AfterSessionDeleted> {
      if (auto done = failing(); !done) return err(done.error());
      return sessions::AfterSessionDeleted{};
    });
  }

  std::string catalogEntry(const std::string& title, int minutes = 50) {
    services::CatalogRepository catalog(db(), clock_, services::CatalogKind::Main);
    auto created = catalog.create({.kind = services::CatalogKind::Main,
                                   .userId = kUser,
                                   .title = title,
                                   .unitDurationMinutes = minutes,
                                   .price = Money::fromCents(9'000)});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    // Returns an empty id when creation fails.
    return created ? created->id : "";
  }

  static sessions::SessionMainService mainLine(const std::string& title, double units = 1, int minutes = 50) {
    sessions::SessionMainService line;
    line.fields.title = title;
    line.units = units;
    line.unitDurationMinutes = minutes;
    line.pricePerUnit = Money::fromCents(9'000);
    return line;
  }

  Appointment appointment(const std::string& id) {
    auto found = calendar_->getById(id);
    EXPECT_TRUE(found && *found) << id;
    return found && *found ? **found : Appointment{};
  }

  Appointment appointmentOfSession(const std::string& sessionId) {
    auto row = db().select("SELECT id FROM calendar_appointments WHERE session_id = ?", {sessionId});
    EXPECT_TRUE(row && row->size() == 1) << sessionId;
    // Expects exactly one appointment per session and otherwise returns a default Appointment.
    return row && row->size() == 1 ? appointment((*row)[0][0].asText().value_or("")) : Appointment{};
  }

  std::vector<CalendarEvent> events(std::int64_t from, std::int64_t to) {
    auto range = calendar_->getRange(kUser, from, to);
    EXPECT_TRUE(range) << (range ? "" : range.error().message);
    return range ? range->events : std::vector<CalendarEvent>{};
  }

  // Every row the calendar and the sessions write.
  std::string everything() {
    std::string out = snapshot();
    auto rows = db().select("SELECT * FROM calendar_appointments ORDER BY id");
    // If the select fails, its error text is appended instead of the rows.
    return out + (rows ? db::rowsToJson(*rows).dump() : rows.error().message);
  }

  std::shared_ptr<PendingCalendarChanges> outbox_;
  std::shared_ptr<CalendarUseCases> calendar_;
  int failAt_ = 0;
};

}  // namespace caravell::calendar::testing
