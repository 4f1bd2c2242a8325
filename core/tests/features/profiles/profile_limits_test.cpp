/*
 * Drives the profile commands through the command table as a page would, with JSON arguments, and
 * checks their argument limits. The fixture registers the profile commands on a table bound to a
 * session begun for the test user, so each invoke runs as that user. One test sends one bad value
 * per case and expects an INVALID_ARGUMENTS answer naming that field, with the stored profile
 * unchanged afterwards. The other sends values right at the limits and expects them to be saved
 * exactly as given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/profiles/commands.hpp"
#include "profiles_fixture.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace caravell::profiles {
namespace {

using nlohmann::json;

class ProfileLimits : public testing::ProfilesFixture {
 protected:
  void SetUp() override {
    ProfilesFixture::SetUp();
    // The commands get the fixture's database, clock and seams, so rows written through the table
    // are the ones countRows later sees.
    registerProfilesCommands(table_, {.database = db(), .clock = clock_, .seams = seams_});
    // Beginning the session makes kUser the caller of every command invoked through table_.
    session_.begin({.id = testing::kUser, .name = "anna"});
  }

  // session_ is declared before table_ because members are built in declaration order, so the
  // table is handed an already constructed session.
  SessionContext session_;
  CommandTable table_{session_};
};

// What a hostile page could send: every refusal names the field and writes nothing.
TEST_F(ProfileLimits, OutOfBoundsValuesAreRefusedAndChangeNothing) {
  const auto created = table_.invoke("profiles.createProfile", {{"firstName", "Anna"}, {"lastName", "Berger"}});
  ASSERT_EQ(created["ok"], true) << created.dump();
  const std::string id = created["value"]["id"];
  // Snapshot of the whole profile as the command returns it; the final comparison uses it to show
  // that no refused call wrote anything.
  const json before = table_.invoke("profiles.getProfileByUuid", {{"id", id}})["value"];

  struct Case {
    const char* command;
    json args;
    const char* field;
  };
  // The length is passed explicitly because the C-string constructor would stop at the embedded
  // NUL and give just "An".
  const std::string nul("An\0na", 5);
  // Each case holds one bad value, so the expected field is exactly that value's path, including
  // nested ones inside arrays and objects. The refused lengths are 201 for names, 301 for
  // avatarPath, 101 for id, 321 for email, 100001 for notes and 1001 for invoice fields. Control
  // characters are refused in names and codeName, and isExample is refused on create. Dates before
  // 1900 or in 2200 are refused, and so is any profileNumber that is negative, fractional-huge or
  // too large, whether sent as a number or as a string.
  const std::vector<Case> cases = {
      {"profiles.createProfile", {{"firstName", std::string(201, 'a')}}, "firstName"},
      {"profiles.createProfile", {{"firstName", nul}}, "firstName"},
      {"profiles.createProfile", {{"lastName", "Ber\nger"}}, "lastName"},
      {"profiles.createProfile", {{"firstName", "A"}, {"isExample", true}}, "isExample"},
      {"profiles.createProfile", {{"firstName", "A"}, {"avatarPath", std::string(301, 'a')}}, "avatarPath"},
      {"profiles.generateCodeName", {{"firstName", nul}, {"lastName", "B"}}, "firstName"},
      {"profiles.updateProfile", {{"id", std::string(101, 'x')}, {"notes", "x"}}, "id"},
      {"profiles.updateProfile", {{"id", id}, {"firstName", std::string(201, 'a')}}, "firstName"},
      {"profiles.updateProfile", {{"id", id}, {"codeName", "Co\tde"}}, "codeName"},
      {"profiles.updateProfile", {{"id", id}, {"birthDate", 18446744073709551615ull}}, "birthDate"},
      {"profiles.updateProfile", {{"id", id}, {"birthDate", -9'000'000'000'000}}, "birthDate"},
      {"profiles.updateProfile", {{"id", id}, {"birthDate", "1899-12-31"}}, "birthDate"},
      {"profiles.updateProfile", {{"id", id}, {"birthDate", "2200-01-01"}}, "birthDate"},
      {"profiles.updateProfile", {{"id", id}, {"profileNumber", 18446744073709551615ull}}, "profileNumber"},
      {"profiles.updateProfile", {{"id", id}, {"profileNumber", -1}}, "profileNumber"},
      {"profiles.updateProfile", {{"id", id}, {"profileNumber", "99999999999999999999"}}, "profileNumber"},
      {"profiles.updateProfile", {{"id", id}, {"profileNumber", 1e308}}, "profileNumber"},
      {"profiles.updateProfile", {{"id", id}, {"email", std::string(321, 'e')}}, "email"},
      {"profiles.updateProfile", {{"id", id}, {"company", nul}}, "company"},
      {"profiles.updateProfile", {{"id", id}, {"notes", std::string(100'001, 'n')}}, "notes"},
      {"profiles.updateProfile",
       {{"id", id}, {"customFields", json::array({{{"key", "k"}, {"label", nul}, {"value", ""}}})}},
       "customFields[0].label"},
      {"profiles.updateProfile", {{"id", id}, {"invoiceRecipient", {{"firstName", std::string(1'001, 'r')}}}},
       "invoiceRecipient.firstName"},
      {"profiles.updateProfile", {{"id", id}, {"invoiceRecipient", {{"birthDate", 1e20}}}}, "invoiceRecipient.birthDate"},
      {"profiles.updateProfile", {{"id", id}, {"invoiceRecipient", {{"role", "x"}}}}, "invoiceRecipient.role"},
      {"profiles.updateSettings", {{"id", id}, {"invoiceTemplate", std::string(1'001, 't')}}, "invoiceTemplate"},
  };
  for (const auto& c : cases) {
    const auto answer = table_.invoke(c.command, c.args);
    const std::string shown = std::string(c.command) + " " + c.field;
    // ASSERT leaves the test at the first accepted case, since a successful write would make the
    // later checks meaningless.
    ASSERT_EQ(answer["ok"], false) << shown;
    EXPECT_EQ(answer["error"]["code"], "INVALID_ARGUMENTS") << shown;
    ASSERT_FALSE(answer["error"]["fieldErrors"].empty()) << shown;
    EXPECT_EQ(answer["error"]["fieldErrors"][0]["field"], c.field) << shown;
    EXPECT_LT(answer.dump().size(), 2'000u) << shown;  // nothing long is echoed back
  }
  EXPECT_EQ(table_.invoke("profiles.getProfileByUuid", {{"id", id}})["value"], before);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profiles"), 1);
}

// Each value sits just inside a limit that the previous test crosses: 200 characters, the first
// day of 1900, a nine-digit number, and a newline and tab that are refused in names but kept in
// notes.
TEST_F(ProfileLimits, ValuesAtTheEdgesAreKept) {
  const auto created = table_.invoke("profiles.createProfile", {{"firstName", std::string(200, 'a')}, {"lastName", "B"}});
  ASSERT_EQ(created["ok"], true) << created.dump();
  const std::string id = created["value"]["id"];
  const auto saved = table_.invoke("profiles.updateProfile", {{"id", id},
                                                              {"birthDate", "1900-01-01"},
                                                              {"profileNumber", 999'999'999},
                                                              {"notes", "Erste Zeile\n\tzweite Zeile"}});
  ASSERT_EQ(saved["ok"], true) << saved.dump();
  // Midnight UTC on 1900-01-01 is 70 years with 17 leap days before 1970: (70*365+17)*86400 =
  // 25567*86400 = 2,208,988,800 seconds before the epoch.
  EXPECT_EQ(saved["value"]["birthDate"], -2'208'988'800);
  EXPECT_EQ(saved["value"]["profileNumber"], 999'999'999);
  EXPECT_EQ(saved["value"]["notes"], "Erste Zeile\n\tzweite Zeile");
}

}  // namespace
}  // namespace caravell::profiles
