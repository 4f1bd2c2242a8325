#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "db/migrations.hpp"
#include "support/schema_listing.hpp"
#include "support/test_database.hpp"

namespace caravell::db {
namespace {

// The checked-in listing of the complete schema. After a deliberate schema
// change, rewrite it with CARAVELL_WRITE_SCHEMA_LISTING=1 and review the diff.
const std::filesystem::path kListing = std::filesystem::path(CARAVELL_DB_TEST_DIR) / "expected_schema.txt";

TEST(Schema, AFreshDatabaseEndsExactlyAtTheListedSchema) {
  caravell::testing::TestDatabase test;
  ASSERT_TRUE(runMigrations(test.open()));
  const std::string actual = caravell::testing::listSchema(test.database());

  if (std::getenv("CARAVELL_WRITE_SCHEMA_LISTING")) {
    std::ofstream(kListing, std::ios::binary) << actual;
    GTEST_SKIP() << "wrote " << kListing;
  }
  const std::string expected = caravell::testing::readBytes(kListing);
  ASSERT_FALSE(expected.empty()) << "missing " << kListing;
  EXPECT_EQ(actual, expected);
}

// The key default is a fallback for rows inserted without an id; it must still
// give a lowercase version-4 UUID.
TEST(Schema, TheKeyFallbackMakesVersion4Uuids) {
  caravell::testing::TestDatabase test;
  auto& client = test.open();
  ASSERT_TRUE(runMigrations(client));
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(client.execute("INSERT INTO user_notes (title, created_at, updated_at) VALUES ('n', 1, 1)"));
  }
  const std::regex uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  auto rows = client.select("SELECT id FROM user_notes");
  ASSERT_EQ(rows->size(), 50u);
  for (const auto& row : *rows) EXPECT_TRUE(std::regex_match(*row.text("id"), uuidV4)) << *row.text("id");
}

}  // namespace
}  // namespace caravell::db
