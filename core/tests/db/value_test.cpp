/*
 * Table tests for the conversion between JSON and stored values in both directions, and for how a
 * Row resolves name lookups, positional access and typed reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db/value.hpp"

namespace caravell::db {
namespace {

using nlohmann::json;

struct ParamCase {
  const char* name;
  json input;
  Value expected;
};

TEST(ValueFromJson, ConvertsEachJsonKindToItsStorageClass) {
  // Booleans become 0 or 1, and an unsigned value above the int64 range falls back to a real. A
  // number written with a point or an exponent stays real even when whole, and arrays and objects
  // are stored as their compact JSON text.
  const ParamCase cases[] = {
      {"null", nullptr, Value()},
      {"true", true, Value(std::int64_t{1})},
      {"false", false, Value(std::int64_t{0})},
      {"negative integer", -42, Value(std::int64_t{-42})},
      {"largest signed", std::numeric_limits<std::int64_t>::max(), Value(std::numeric_limits<std::int64_t>::max())},
      {"above the signed range", json(std::uint64_t{18446744073709551615ULL}), Value(18446744073709551615.0)},
      {"fraction", 1.5, Value(1.5)},
      {"integral float stays real", json::parse("2.0"), Value(2.0)},
      {"exponent", json::parse("1e3"), Value(1000.0)},
      {"text", "a", Value("a")},
      {"array as compact json", json::parse("[1, \"x\", null]"), Value("[1,\"x\",null]")},
      {"object as compact json", json::parse("{ \"n\" : 1 }"), Value("{\"n\":1}")},
  };
  for (const auto& c : cases) EXPECT_EQ(valueFromJson(c.input), c.expected) << c.name;
}

struct ResultCase {
  const char* name;
  Value input;
  json expected;
};

TEST(ValueToJson, ConvertsEachStorageClassToJson) {
  // Infinities, which JSON cannot hold, come back as 0; blobs become lowercase hex, so an empty
  // blob gives an empty string.
  const ResultCase cases[] = {
      {"null", Value(), nullptr},
      {"integer", Value(std::int64_t{-7}), -7},
      {"real", Value(2.25), 2.25},
      {"positive infinity", Value(std::numeric_limits<double>::infinity()), 0},
      {"negative infinity", Value(-std::numeric_limits<double>::infinity()), 0},
      {"text", Value("Grüß Gott"), "Grüß Gott"},
      {"blob as lowercase hex", Value(Blob{{0x00, 0xab, 0x10, 0xff}}), "00ab10ff"},
      {"empty blob", Value(Blob{}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(valueToJson(c.input), c.expected) << c.name;
}

TEST(Row, LaterColumnOfTheSameNameWinsInLookupAndJson) {
  auto columns = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"id", "n", "id"});
  // Two columns are named id: name lookup and the JSON object both take the later one, so the
  // object has two keys, not three.
  const Row row(columns, {Value("first"), Value(std::int64_t{3}), Value("second")});

  EXPECT_EQ(row.text("id"), "second");
  EXPECT_EQ(rowToJson(row), json::parse(R"({"id":"second","n":3})"));
  // Positional access keeps the engine's order.
  EXPECT_EQ(row[0].asText(), "first");
}

TEST(Row, TypedGettersAnswerNothingForNullMissingOrOtherClasses) {
  auto columns = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"price", "flag", "note", "gone"});
  // Null, absent and wrong-class columns all give nullopt from the typed getters, while an INTEGER
  // read as real is converted. isNull treats an unknown column like a null one.
  const Row row(columns, {Value(std::int64_t{80}), Value(std::int64_t{0}), Value("x"), Value()});

  EXPECT_EQ(row.real("price"), 80.0);  // whole amounts come back as INTEGER
  EXPECT_EQ(row.integer("price"), 80);
  EXPECT_EQ(row.boolean("flag"), false);
  EXPECT_EQ(row.integer("note"), std::nullopt);
  EXPECT_EQ(row.text("gone"), std::nullopt);
  EXPECT_TRUE(row.isNull("gone"));
  EXPECT_TRUE(row.isNull("no such column"));
  EXPECT_EQ(row.text("no such column"), std::nullopt);
}

}  // namespace
}  // namespace caravell::db
