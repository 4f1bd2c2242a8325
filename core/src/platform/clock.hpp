#pragma once
// The time of day, injectable: tests move it to check expiries.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace caravell {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

// The process-wide system clock, for owners that are not handed another one.
const Clock& systemClock();

// ISO 8601 in UTC with milliseconds: "2024-05-01T08:30:00.000Z".
std::string formatIsoTimestamp(TimePoint time);
// Reads "YYYY-MM-DDTHH:MM:SS" with an optional fraction and a final "Z"; nothing else.
std::optional<TimePoint> parseIsoTimestamp(std::string_view text);

}  // namespace caravell
