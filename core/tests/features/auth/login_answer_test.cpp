#include <gtest/gtest.h>

#include "features/auth/data/login_answer.hpp"

namespace caravell {
namespace {

using nlohmann::json;

TEST(LoginAnswer, RefusalsMapToTheirFailureKinds) {
  struct Case {
    long status;
    json body;
    FailureKind kind;
    std::string message;
    std::optional<std::string> code;
  };
  const auto refused = [](const char* type, const char* message) {
    return json{{"success", false}, {"type", type}, {"message", message}};
  };
  const Case cases[] = {
      {401, refused("AUTHENTICATION_ERROR", "Invalid credentials"), FailureKind::AuthInvalidCredentials,
       "Invalid credentials", "401"},
      {401, refused("AUTHENTICATION_ERROR", "Email not confirmed"), FailureKind::AuthEmailNotConfirmed,
       "Email not confirmed", "401"},
      {401, refused("AUTHENTICATION_ERROR", "Account NOT CONFIRMED yet"), FailureKind::AuthEmailNotConfirmed,
       "Account NOT CONFIRMED yet", "401"},
      // Naming the e-mail address does not make it unconfirmed.
      {401, refused("AUTHENTICATION_ERROR", "Invalid email or password"), FailureKind::AuthInvalidCredentials,
       "Invalid email or password", "401"},
      {401, refused("AUTHENTICATION_ERROR", "Email address unconfirmed"), FailureKind::AuthEmailNotConfirmed,
       "Email address unconfirmed", "401"},
      {400, refused("VALIDATION_ERROR", "password missing"), FailureKind::AuthMissingValues, "password missing", "400"},
      {429, refused("RATE_LIMIT_ERROR", "slow down"), FailureKind::RateLimit, "slow down", "429"},
      {403, refused("ACCOUNT_LOCKED", "locked"), FailureKind::Auth, "locked", "ACCOUNT_LOCKED"},
      {401, json{{"success", false}}, FailureKind::Auth, "Authentication failed", "AUTH_ERROR"},
      {429, json(nullptr), FailureKind::RateLimit, "Too many requests. Please try again later.", "429"},
      {502, json("Bad gateway"), FailureKind::Server, "Server error", "502"},
  };
  for (const auto& c : cases) {
    const auto answer = parseLoginAnswer(c.status, c.body);
    ASSERT_FALSE(answer) << c.body;
    EXPECT_EQ(answer.error().kind, c.kind) << c.body;
    EXPECT_EQ(answer.error().message, c.message) << c.body;
    EXPECT_EQ(answer.error().code, c.code) << c.body;
  }
}

TEST(LoginAnswer, ASuccessfulAnswerCarriesUserKeysAndTokens) {
  const json body = {
      {"success", true},
      {"data",
       {{"user", {{"id", "u1"}, {"mail", "anna@praxis.at"}, {"name", "anna"}, {"country", "at"}, {"fullName", nullptr}}},
        {"encryption", {{"lockSalt", "abcdefghijklmnopqrstuv"}, {"surrogate", "1-2-3"}}},
        {"accessToken", "a.b.c"},
        {"refreshToken", "r"},
        {"migrationStatus", {{"hasLegacyHistory", true}, {"migratedAt", nullptr}}}}}};
  const auto answer = parseLoginAnswer(200, body);
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer->user.email, "anna@praxis.at");
  EXPECT_EQ(answer->user.country, "AT");
  EXPECT_FALSE(answer->user.fullName);
  EXPECT_EQ(answer->encryption.surrogate, "1-2-3");
  EXPECT_FALSE(answer->encryption.laederlappen);
  ASSERT_TRUE(answer->migrationStatus);
  EXPECT_TRUE(answer->migrationStatus->hasLegacyHistory);

  json withoutEncryption = body;
  withoutEncryption["data"].erase("encryption");
  EXPECT_EQ(parseLoginAnswer(200, withoutEncryption).error().message,
            "Server did not return encryption params. Ensure client_type is set.");
}

TEST(UserRecord, CountryIsAustriaGermanyOrNothing) {
  const std::pair<json, std::optional<std::string>> cases[] = {
      {"at", "AT"}, {"DE", "DE"}, {"ch", std::nullopt}, {nullptr, std::nullopt}, {7, std::nullopt}, {"", std::nullopt}};
  for (const auto& [input, expected] : cases) EXPECT_EQ(normaliseCountry(input), expected) << input;
}

TEST(UserRecord, StoredFormSurvivesARoundTrip) {
  User user{.id = "u1", .email = "a@b.at", .name = "anna", .fullName = "Anna Berger", .country = "DE", .nrLogins = 4};
  const auto back = userFromStoredJson(userToJson(user));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, user);
  EXPECT_FALSE(userFromStoredJson(json{{"email", "x"}})) << "a record without id is refused";
}

}  // namespace
}  // namespace caravell
