/*
 * Checks that timestamps format as UTC ISO strings with three-digit milliseconds and parse back
 * only from that exact form.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

namespace caravell {
namespace {

using namespace std::chrono;

TEST(ClockTest, IsoTimestampsRoundTripWithMilliseconds) {
  const TimePoint time = sys_days{year{2024} / 3 / 31} + 1h + 2min + 3s + 45ms;
  EXPECT_EQ(formatIsoTimestamp(time), "2024-03-31T01:02:03.045Z");
  EXPECT_EQ(parseIsoTimestamp("2024-03-31T01:02:03.045Z"), time);
  // The fraction is optional and finer digits are kept: .0450009 seconds is 45 ms plus 900 ns.
  EXPECT_EQ(parseIsoTimestamp("2024-03-31T01:02:03Z"), time - 45ms);
  EXPECT_EQ(parseIsoTimestamp("2024-03-31T01:02:03.0450009Z"), time + 900ns);
}

TEST(ClockTest, AnythingButThatFormIsRefused) {
  // Refused: impossible days, hour 24, a missing Z, an offset, a space separator, an empty
  // fraction, trailing space and a signed year.
  for (const char* bad : {"", "next week", "2024-02-30T00:00:00.000Z", "2024-03-31T24:00:00.000Z",
                          "2024-03-31T01:02:03.045", "2024-03-31T01:02:03.045+01:00", "2024-03-31 01:02:03.045Z",
                          "2024-03-31T01:02:03.Z", "2024-03-31T01:02:03.045Z ", "+2024-03-31T01:02:03Z"}) {
    EXPECT_EQ(parseIsoTimestamp(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace caravell
