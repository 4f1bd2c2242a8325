/*
 * Checks ArgReader, which validates a command's JSON arguments field by field. Each command's
 * reading is a lambda that calls the reader's typed getters. finish() then answers either success
 * or one Validation failure that lists every field error. The refusals helper runs a reading
 * against arguments and flattens that failure into {field, code} pairs, checking on the way that
 * the failure is expected, has the code INVALID_ARGUMENTS and gives a message for each field. The
 * cases cover each value type, absent and null fields, unknown fields, the cap on what is echoed
 * back, and refusals a command adds itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/arg_reader.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// One command's reading: the fields it reads, as a function over the reader.
using Reading = std::function<void(ArgReader&)>;

// The {field, code} pairs of the refusal, or nothing when the arguments pass.
std::vector<std::pair<std::string, std::string>> refusals(const json& args, const Reading& read) {
  // A fresh reader for each call, so nothing read in one case carries into the next.
  ArgReader reader(args);
  read(reader);
  // finish() must come after every read, because fields the reading never asked for are only
  // reported, as unknown_field, at this point.
  const auto finished = reader.finish();
  std::vector<std::pair<std::string, std::string>> out;
  // A passing reading gives an empty list, which is what the cases expect for valid arguments.
  if (finished) return out;
  EXPECT_EQ(finished.error().kind, FailureKind::Validation);
  EXPECT_EQ(finished.error().code, "INVALID_ARGUMENTS");
  EXPECT_TRUE(isExpectedFailure(finished.error()));
  // The field errors keep the order in which the reader found them, and the comparisons in the
  // tests depend on that order.
  for (const auto& e : finished.error().details["fieldErrors"]) {
    out.emplace_back(e["field"].get<std::string>(), e["code"].get<std::string>());
    // Every field error must carry a readable message as well as its code.
    EXPECT_FALSE(e["message"].get<std::string>().empty());
  }
  return out;
}

using Refusals = std::vector<std::pair<std::string, std::string>>;

// Each reading asks for one field with its limits, and the table below feeds it good and bad
// values and compares the exact list of refusals.
TEST(ArgReader, EachTypeReadsItsValuesAndRefusesTheRest) {
  // maxLength counts characters, not bytes: "Ärzte" is 5 characters but 6 bytes in UTF-8 and
  // passes a cap of 5, while a 7-character name is too_long.
  const Reading name = [](ArgReader& a) { a.text("name", {.maxLength = 5}); };
  const Reading note = [](ArgReader& a) { a.text("note", {.maxLength = 50, .multiline = true}); };
  // integer takes 3.0 as 3 but refuses 2.5 and the text "3" as invalid_type; 11 is out_of_range
  // above max 10.
  const Reading count = [](ArgReader& a) { a.integer("count", {.min = 1, .max = 10}); };
  const Reading rate = [](ArgReader& a) { a.number("rate", {.min = 0, .max = 1}); };
  const Reading on = [](ArgReader& a) { a.flag("on"); };
  const Reading side = [](ArgReader& a) { a.choice("side", {"income", "expense"}); };
  // At most 3 entries, each from 0 to 100; a bad entry is reported under its index, as rates[1].
  const Reading rates = [](ArgReader& a) { a.optionalNumbers("rates", {.min = 0, .max = 100}, 3); };
  // Fields of a nested object are reported under a dotted path such as filter.term, and fields it
  // did not read are refused just as at the top level.
  const Reading filter = [](ArgReader& a) {
    auto f = a.object("filter");
    f.text("term");
  };
  // An optional list of at most 2 objects whose entries are read like the top level; errors inside
  // entries are named items[i].field.
  const Reading items = [](ArgReader& a) {
    if (auto list = a.optionalObjects("items", 2)) {
      for (auto& item : *list) item.integer("n", {.min = 0, .max = 9});
    }
  };

  struct Case {
    const char* what;
    Reading read;
    json args;
    Refusals expected;
  };
  const std::vector<Case> cases = {
      {"text", name, {{"name", "Anna"}}, {}},
      {"text at its cap in characters, not bytes", name, {{"name", "Ärzte"}}, {}},
      {"text over its cap", name, {{"name", "Annabel"}}, {{"name", "too_long"}}},
      {"text that is a number", name, {{"name", 5}}, {{"name", "invalid_type"}}},
      {"text with a line break", name, {{"name", "A\nB"}}, {{"name", "control_character"}}},
      {"text with a C1 control", name, {{"name", "A\xC2\x85"}}, {{"name", "control_character"}}},
      {"text that is not UTF-8", name, {{"name", "\xFF"}}, {{"name", "invalid_text"}}},
      {"multi-line text", note, {{"note", "line 1\r\nline 2\tend"}}, {}},
      {"multi-line text still refuses other controls", note, {{"note", "a\x07"}}, {{"note", "control_character"}}},
      {"integer", count, {{"count", 3}}, {}},
      {"integer sent as 3.0", count, {{"count", 3.0}}, {}},
      {"integer with a fraction", count, {{"count", 2.5}}, {{"count", "invalid_type"}}},
      {"integer as text", count, {{"count", "3"}}, {{"count", "invalid_type"}}},
      {"integer out of range", count, {{"count", 11}}, {{"count", "out_of_range"}}},
      {"number", rate, {{"rate", 0.2}}, {}},
      {"number out of range", rate, {{"rate", 1.5}}, {{"rate", "out_of_range"}}},
      {"bool", on, {{"on", false}}, {}},
      {"bool as a number", on, {{"on", 1}}, {{"on", "invalid_type"}}},
      {"choice", side, {{"side", "income"}}, {}},
      {"choice not in the list", side, {{"side", "sideways"}}, {{"side", "not_allowed"}}},
      {"list of numbers", rates, {{"rates", {20, 10}}}, {}},
      {"list too long", rates, {{"rates", {1, 2, 3, 4}}}, {{"rates", "too_many"}}},
      {"list with a bad entry", rates, {{"rates", {1, "x"}}}, {{"rates[1]", "invalid_type"}}},
      {"nested object", filter, {{"filter", {{"term", "x"}}}}, {}},
      {"nested object that is text", filter, {{"filter", "x"}}, {{"filter", "invalid_type"}}},
      {"nested field missing", filter, {{"filter", json::object()}}, {{"filter.term", "required"}}},
      {"nested unknown field", filter, {{"filter", {{"term", "x"}, {"sql", "1"}}}}, {{"filter.sql", "unknown_field"}}},
      {"objects in a list", items, {{"items", {{{"n", 1}}, {{"n", 2}}}}}, {}},
      {"an entry's bad field", items, {{"items", {{{"n", 1}}, {{"n", 12}}}}}, {{"items[1].n", "out_of_range"}}},
  };
  // The case description is streamed into the failure output, so a mismatch names its case.
  for (const auto& c : cases) EXPECT_EQ(refusals(c.args, c.read), c.expected) << c.what;
}

TEST(ArgReader, MissingNullAndOptionalForms) {
  const json args = {{"a", nullptr}, {"c", "x"}};
  ArgReader reader(args);
  // optionalText treats null and absence alike; nullableText below tells them apart.
  EXPECT_EQ(reader.optionalText("a"), std::nullopt) << "null reads as absent";
  EXPECT_EQ(reader.optionalText("b"), std::nullopt);
  EXPECT_EQ(reader.nullableText("b"), std::nullopt) << "absent: leave as it is";
  // nullableText returns an outer optional for "field sent" and an inner one for its value, so
  // null comes back as a present outer optional holding an empty inner one.
  EXPECT_EQ(reader.nullableText("a"), std::optional<std::optional<std::string>>(std::optional<std::string>()))
      << "null: clear";
  EXPECT_EQ(reader.nullableText("c"), std::optional<std::optional<std::string>>("x"));
  // The second argument is the value returned when the flag is absent.
  EXPECT_TRUE(reader.flag("d", true)) << "absent flag: the default";
  // Both fields that were sent, a and c, were read, so finish() finds no unknown field.
  EXPECT_TRUE(reader.finish());

  // Required readers refuse null the same way as absence, with the code required.
  EXPECT_EQ(refusals(json{{"a", nullptr}}, [](ArgReader& a) { a.text("a"); }), (Refusals{{"a", "required"}}));
  EXPECT_EQ(refusals(json::object(), [](ArgReader& a) { a.integer("n", {.min = 0, .max = 1}); }),
            (Refusals{{"n", "required"}}));
}

// All problems come back in one answer. Type, range and missing-field errors come in reading
// order, and unknown fields come last, in the JSON object's sorted key order, so another precedes
// extra.
TEST(ArgReader, EveryProblemIsListedInOneAnswer) {
  const json args = {{"name", 5}, {"count", 99}, {"extra", true}, {"another", 1}};
  const auto found = refusals(args, [](ArgReader& a) {
    a.text("name");
    a.integer("count", {.min = 0, .max = 10});
    a.flag("missing");
  });
  EXPECT_EQ(found, (Refusals{{"name", "invalid_type"},
                             {"count", "out_of_range"},
                             {"missing", "required"},
                             {"another", "unknown_field"},
                             {"extra", "unknown_field"}}));
}

// Values from outside come back only in bounded form. A 300-character key, 100 extra fields and a
// 500-character choice value must still give at most 21 entries ending in a "more" entry, each
// message under 200 characters, and an overall message under 4000.
TEST(ArgReader, WhatComesBackFromOutsideIsCutShort) {
  json args = json::object();
  const std::string longName(300, 'k');
  args[longName] = 1;
  for (int i = 0; i < 100; ++i) args["field" + std::to_string(i)] = i;
  args["side"] = std::string(500, 's');
  ArgReader reader(args);
  reader.choice("side", {"income"});
  const auto finished = reader.finish();
  ASSERT_FALSE(finished);
  const auto& listed = finished.error().details["fieldErrors"];
  EXPECT_LE(listed.size(), 21u) << "a capped list, and one line saying how many more";
  EXPECT_EQ(listed.back()["code"], "more");
  // dump() puts the whole entry into the failure output.
  for (const auto& e : listed) EXPECT_LT(e["message"].get<std::string>().size(), 200u) << e.dump();
  EXPECT_LT(finished.error().message.size(), 4'000u);
}

// fail() lets a handler add its own field error, with its own code and message, to the reader's
// list before finish().
TEST(ArgReader, ACommandsOwnRefusalJoinsTheList) {
  const auto found = refusals(json{{"iban", "AT00"}}, [](ArgReader& a) {
    if (a.text("iban") == "AT00") a.fail("iban", "checksum", "The IBAN's check digits do not match");
  });
  EXPECT_EQ(found, (Refusals{{"iban", "checksum"}}));
}

}  // namespace
}  // namespace caravell
