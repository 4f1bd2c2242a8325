// The money case table the page's tests read too: every line's figures, the totals
// being the sums of the lines, net/gross conversion and rounding.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/line_money.hpp"

namespace caravell {
namespace {

// Reads the shared fixture from the directory the build defines as CARAVELL_TEST_FIXTURES_DIR. A
// missing file is recorded as a failure, but parsing still runs, and nlohmann's parse then throws
// on the empty stream.
nlohmann::json moneyCases() {
  std::ifstream in(std::string(CARAVELL_TEST_FIXTURES_DIR) + "/money_cases.json");
  EXPECT_TRUE(in.good()) << "money_cases.json not found";
  return nlohmann::json::parse(in);
}

// Fixture amounts are JSON strings, not numbers, so they reach Money::parse as exact text. A
// failed parse fails the test and returns a default Money, so the loop goes on and reports the
// other mismatches.
Money amount(const nlohmann::json& text) {
  auto parsed = Money::parse(text.get<std::string>());
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Money();
}

Decimal decimal(const nlohmann::json& text) {
  auto parsed = Decimal::parse(text.get<std::string>());
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Decimal();
}

// Comparisons go through the plain text form, so a failure prints readable figures instead of raw
// values.
std::string plain(Money money) { return money.toPlain(); }

TEST(MoneyCases, LinesAreRoundedPerLineAndTotalsAreTheirSums) {
  // The table outlives the loop: a range over a part of a temporary would dangle.
  const auto cases = moneyCases();
  for (const auto& group : cases["lines"]) {
    SCOPED_TRACE(group["name"].get<std::string>());
    std::vector<RatedLineMoney> lines;
    for (const auto& line : group["lines"]) {
      const auto rate = decimal(line["taxRate"]);
      const auto money =
          computeServiceLineMoney(amount(line["cost"]), decimal(line["amount"]), decimal(line["multiplier"]), rate);
      EXPECT_EQ(plain(money.net), line["net"].get<std::string>());
      EXPECT_EQ(plain(money.vat), line["vat"].get<std::string>());
      EXPECT_EQ(plain(money.gross), line["gross"].get<std::string>());
      // This holds whatever the fixture says: a line's gross must be exactly net plus VAT.
      EXPECT_EQ(money.gross, money.net + money.vat);
      // unitGross is optional in the fixture, and lines without it skip this check.
      if (line.contains("unitGross")) EXPECT_EQ(plain(money.unitGross), line["unitGross"].get<std::string>());
      // sumServiceLines receives each line's rate together with its money.
      lines.push_back({rate, money});
    }
    const auto totals = sumServiceLines(lines);
    EXPECT_EQ(plain(totals.net), group["totals"]["net"].get<std::string>());
    EXPECT_EQ(plain(totals.vat), group["totals"]["vat"].get<std::string>());
    EXPECT_EQ(plain(totals.gross), group["totals"]["gross"].get<std::string>());
    Money byRateVat;
    // The per-rate shares must add up exactly to the total VAT, so splitting by rate neither loses
    // nor adds a cent.
    for (const auto& share : totals.byRate) byRateVat += share.vat;
    EXPECT_EQ(byRateVat, totals.vat);
  }
}

TEST(MoneyCases, NetAndGrossConvertOnTenThousandths) {
  const auto cases = moneyCases();
  for (const auto& c : cases["conversions"]) {
    SCOPED_TRACE(c.dump());
    const auto value = amount(c["value"]);
    const auto rate = decimal(c["taxRate"]);
    // Any "from" value other than "gross" converts net to gross.
    const auto converted = c["from"] == "gross" ? grossToNet(value, rate) : netToGross(value, rate);
    EXPECT_EQ(plain(converted), plain(amount(c["expect"])));
  }
}

TEST(MoneyCases, CentsRoundHalfAwayFromZeroAndParsingIsStrict) {
  const auto cases = moneyCases();
  for (const auto& c : cases["rounding"]) {
    EXPECT_EQ(plain(amount(c["value"]).roundedToCents()), c["cents"].get<std::string>()) << c.dump();
  }
  for (const auto& c : cases["parsing"]) {
    const auto parsed = Money::parse(c["text"].get<std::string>());
    // "valid" defaults to true, so only the refused inputs need the flag in the fixture.
    if (c.value("valid", true)) {
      // ASSERT ends the test on a failed parse, so *parsed below is never read from an empty
      // result.
      ASSERT_TRUE(parsed) << c.dump();
      EXPECT_EQ(plain(*parsed), c["value"].get<std::string>());
    } else {
      EXPECT_FALSE(parsed) << c.dump();
    }
  }
}

TEST(MoneyCases, DecimalsKeepTheirTextExactly) {
  for (const char* text : {"1.5", "2.3", "0.2", "1", "0.000001"}) {
    EXPECT_EQ(Decimal::parse(text)->toPlain(), text);
    EXPECT_EQ(Decimal::fromDouble(Decimal::parse(text)->toDouble()).toPlain(), text);  // through a REAL column
  }
}

}  // namespace
}  // namespace caravell
