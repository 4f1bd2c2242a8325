#pragma once
// Stand-in for the public-holiday calendars under /holidays: the events list of a
// public calendar (German or Austrian holidays, computed for every year asked), the
// key checked, errors in the calendar service's shape. Switches make it fail, slow,
// held until released, or add a duplicate or an end-date-only item; it counts requests.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace caravell::devstack {

struct HolidayServerConfig {
  std::string apiKey;
  std::map<std::string, std::string> calendarCountries;  // public calendar id → "de" / "at"

  // The build's key and calendar ids.
  static HolidayServerConfig fromBuild();
};

// Everything off by default.
struct HolidayFaults {
  std::optional<int> status;     // every events answer gets this status, with an error body
  bool plainError = false;       // … and a plain-text body without an error message
  bool unreachable = false;      // every events connection breaks without an answer
  int delayMs = 0;               // every events answer waits this long first
  bool hold = false;             // every events answer waits until release()
  bool duplicateItem = false;    // the first holiday comes twice
  bool endDateOnlyItem = false;  // one more item with only an (exclusive) end date

  static HolidayFaults fromJson(const nlohmann::json& json);
};

class HolidayServer {
 public:
  explicit HolidayServer(HolidayServerConfig config = HolidayServerConfig::fromBuild());
  void mount(httplib::Server& server);

  void setFaults(HolidayFaults faults);
  // Lets held answers go (and every later one, until the next setFaults).
  void release();
  // Events-list requests received, also those that were refused.
  int calls() const;
  // Held requests waiting for release().
  int waiting() const;

  // The item endDateOnlyItem adds, on the day this many days after the range's first (UTC) day.
  static constexpr const char* kEndDateOnlyName = "Nur Enddatum";
  static constexpr int kEndDateOnlyDaysIn = 15;

 private:
  void events(const httplib::Request& req, httplib::Response& res);
  void waitIfHeld();

  HolidayServerConfig config_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  HolidayFaults faults_;
  bool releasedAll_ = false;
  int calls_ = 0;
  int waiting_ = 0;
};

}  // namespace caravell::devstack
