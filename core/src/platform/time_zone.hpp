#pragma once
// The practice's time zone, injectable like the clock: tests name one, the
// program uses the machine's. Local days and daylight saving are computed from
// the name through the system's time-zone database where a feature needs them.
#include <string>

namespace caravell {

class TimeZone {
 public:
  // An IANA name such as "Europe/Vienna".
  explicit TimeZone(std::string name) : name_(std::move(name)) {}

  // The machine's zone: $TZ when it names one, else the system setting, else "UTC".
  static TimeZone machine();

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace caravell
