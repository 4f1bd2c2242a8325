// The finance list: filters, literal search, sort keys with the id last, paging in
// SQL and a total that counts the filtered set.
#include "features/account_element/account_element_fixture.hpp"

namespace caravell::account_element::testing {
namespace {

class ElementList : public AccountElementFixture {
 protected:
  // Runs list for kUser and returns the bill codes in page order. A failed list is recorded as a
  // non-fatal failure and yields an empty vector, so the caller's EXPECT_EQ fails as well instead
  // of the test stopping here.
  std::vector<std::string> codes(ListQuery q) {
    auto page = useCases_->list(kUser, std::move(q));
    EXPECT_TRUE(page) << (page ? "" : page.error().message);
    std::vector<std::string> out;
    if (page) {
      for (const auto& e : page->items) out.push_back(e.billCode);
    }
    return out;
  }
  // Returns the page's total, or -1 when list fails, so a failed query can never pass for a count
  // of zero.
  std::int64_t total(ListQuery q) {
    auto page = useCases_->list(kUser, std::move(q));
    return page ? page->total : -1;
  }
};

// Four bookings: three incomes on different days with line titles built to expose wildcard
// behaviour, plus one expense that only a party-name search can reach.
TEST_F(ElementList, SearchMatchesLiterallyAcrossCodesLinesAndParties) {
  create(income({line("Sitzung 100% privat", "90")}, {2026, 4, 1}));  // E26001
  create(income({line("Sitzung_A", "80")}, {2026, 4, 2}));           // E26002
  create(income({line("SitzungXA", "70")}, {2026, 4, 3}));           // E26003
  create(expense("50"));                                            // A26001, to Büro Müller
  // Builds a query with nothing but the search text, sorted by bill code ascending so each
  // expected vector has one fixed order.
  const auto all = [](std::string text) {
    ListQuery q;
    q.searchText = std::move(text);
    q.sort = SortKey::BillCode;
    q.descending = false;
    return q;
  };
  EXPECT_EQ(codes(all("100%")), (std::vector<std::string>{"E26001"}));
  // As a LIKE wildcard a lone % would match every row; expecting only the line that contains a
  // percent sign shows it is taken as a literal character.
  EXPECT_EQ(codes(all("%")), (std::vector<std::string>{"E26001"})) << "% matches only itself";
  // As a wildcard _ would also let "SitzungXA" (E26003) match "g_a"; expecting only E26002 shows
  // the underscore is literal, while "g_A" against "g_a" shows the match ignores case.
  EXPECT_EQ(codes(all("g_a")), (std::vector<std::string>{"E26002"})) << "_ matches only itself";
  // Lower-case "e26" finds the upper-case income codes but not A26001, so bill codes are searched
  // without regard to case.
  EXPECT_EQ(codes(all("e26")), (std::vector<std::string>{"E26001", "E26002", "E26003"}));
  EXPECT_EQ(codes(all("müller")), (std::vector<std::string>{"A26001"})) << "party names, any case";
  // A text of two words is expected to find all three incomes and not the expense.
  EXPECT_EQ(codes(all("jo do")), (std::vector<std::string>{"E26001", "E26002", "E26003"}));
}

TEST_F(ElementList, PagesTheSortedFilteredSetAndCountsIt) {
  // Seven incomes of growing amounts, some of the same day, two expenses.
  for (int i = 0; i < 7; ++i) {
    // Prices run 10, 20, …, 70, so E26007 has the largest gross. Days are 1 + i / 2, giving April
    // 1, 1, 2, 2, 3, 3, 4: three pairs share a day.
    const auto price = std::to_string(10 * (i + 1));
    create(income({line("Sitzung", price.c_str())}, {2026, 4, static_cast<unsigned>(1 + i / 2)}));
  }
  // The expenses are larger than every income, so they would head a descending gross order if the
  // direction filter were not applied.
  create(expense("500"));
  create(expense("600"));

  ListQuery byGross;
  byGross.direction = Direction::Income;
  byGross.sort = SortKey::Gross;
  byGross.descending = true;
  byGross.limit = 3;
  // The first page of three holds the grosses 70, 60 and 50.
  EXPECT_EQ(codes(byGross), (std::vector<std::string>{"E26007", "E26006", "E26005"}));
  // With limit 3, offset 6 leaves one of the seven incomes: the smallest, E26001 at 10.
  byGross.offset = 6;
  EXPECT_EQ(codes(byGross), (std::vector<std::string>{"E26001"}));
  // The total ignores limit and offset but keeps the direction filter, so the two expenses are not
  // counted.
  EXPECT_EQ(total(byGross), 7) << "the filtered count, not one page, not all elements";

  // Equal days keep one order across pages: the id decides.
  ListQuery byDate;
  byDate.direction = Direction::Income;
  byDate.limit = 2;
  std::vector<std::string> seen;
  // Offsets 0, 2, 4 and 6 with limit 2 give four pages that cover all seven rows. Sorting the
  // collected codes and comparing them with the full set shows no row was repeated or skipped,
  // which an unstable order among same-day rows would allow.
  for (std::int64_t offset = 0; offset < 7; offset += 2) {
    byDate.offset = offset;
    for (auto& code : codes(byDate)) seen.push_back(code);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"E26001", "E26002", "E26003", "E26004", "E26005", "E26006", "E26007"}));

  ListQuery days;
  // The range runs from the start of April 2 to the start of April 3. Only April 2's two incomes
  // (E26003 and E26004) are expected, so the two incomes on April 3 fall outside the end bound.
  days.startDate = useCases_->dayStart({2026, 4, 2});
  days.endDate = useCases_->dayStart({2026, 4, 3});
  days.direction = Direction::Income;
  EXPECT_EQ(total(days), 2);
}

TEST_F(ElementList, StatusDeliveryMethodAndPaidRangeFilter) {
  // The three incomes receive E26001, E26002 and E26003 in this order.
  const auto a = create(income({line("Sitzung", "90")}));
  const auto b = create(income({line("Sitzung", "90")}));
  const auto c = create(income({line("Sitzung", "90")}));
  ASSERT_TRUE(useCases_->pay(kUser, a.id, PaymentMethod::Cash, CivilDay{2026, 4, 5}));
  ASSERT_TRUE(useCases_->pay(kUser, b.id, PaymentMethod::Card, CivilDay{2026, 4, 9}));
  // c is delivered but stays unpaid, which the paid-range and delivered checks below rely on.
  ASSERT_TRUE(useCases_->markDelivered(kUser, c.id, std::nullopt));

  ListQuery paid;
  paid.statuses = {PaidStatus::Paid};
  paid.sort = SortKey::BillCode;
  paid.descending = false;
  EXPECT_EQ(codes(paid), (std::vector<std::string>{"E26001", "E26002"}));
  // Adding a method narrows the status result, so the two filters combine: a row must pass both.
  paid.methods = {PaymentMethod::Cash};
  EXPECT_EQ(codes(paid), (std::vector<std::string>{"E26001"}));

  ListQuery range;
  // Paid on April 5, a lies before this range. b, paid on April 9, lies inside it.
  range.paidStart = useCases_->dayStart({2026, 4, 6});
  range.paidEnd = useCases_->dayStart({2026, 4, 10});
  EXPECT_EQ(codes(range), (std::vector<std::string>{"E26002"})) << "unpaid ones never match a paid range";

  ListQuery delivered;
  delivered.delivered = true;
  EXPECT_EQ(codes(delivered), (std::vector<std::string>{"E26003"}));
  // With false, the two undelivered paid elements a and b match.
  delivered.delivered = false;
  EXPECT_EQ(total(delivered), 2);
}

}  // namespace
}  // namespace caravell::account_element::testing
