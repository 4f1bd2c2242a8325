/*
 * Serves a fake calendar events list over HTTP and lets tests steer how it misbehaves. mount
 * registers the events route and the control routes. The PUT control route turns a JSON body into
 * HolidayFaults and stores it under the mutex, while DELETE clears the faults and releases held
 * requests. Each events request counts itself and copies the current faults under the lock, then
 * applies any delay, hold, broken connection or injected status before it checks the key, the
 * calendar id and the time range. For each year in the range it asks holidaysOf for that country's
 * holidays and shapes those that overlap the range as calendar event items.
 */
#include "holidays/holiday_server.hpp"

#include <openssl/crypto.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "holidays/holiday_build_config.hpp"
#include "holidays/holiday_dates.hpp"

namespace caravell::devstack {
namespace {

using nlohmann::json;
using namespace std::chrono;

// JSON answers go through here, so they all share one content type; the plain-text error and the
// broken connection in events set their content directly.
void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json; charset=UTF-8");
}

// The calendar service's error body.
void fail(httplib::Response& res, int status, const std::string& reason, const std::string& message,
          const std::string& statusText) {
  // The message appears twice, at the top level and inside a one-element errors array, and the
  // numeric status sits beside the text status, e.g. 404 with NOT_FOUND.
  answer(res, status,
         {{"error",
           {{"code", status},
            {"message", message},
            {"errors", json::array({{{"message", message}, {"domain", "global"}, {"reason", reason}}})},
            {"status", statusText}}}});
}

// CRYPTO_memcmp takes the same time wherever the first differing byte lies. It needs equal
// lengths, so the size check runs first and refuses a key of another length without comparing
// bytes.
bool sameKey(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Accepts only text that is a whole decimal int. "07" gives 7, while "7a" and "" give nullopt,
// because from_chars either fails or stops before the end.
std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// RFC 3339: "2026-01-01T00:00:00Z", with an optional fraction and "Z" or "+01:00".
std::optional<sys_seconds> parseTime(const std::string& text) {
  // Checks the fixed separator positions before reading any digits. Twenty characters is the
  // shortest valid form, "YYYY-MM-DDTHH:MM:SSZ".
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // Each field comes from its fixed slice of the text, so the year must take exactly four
  // characters.
  const auto y = number(std::string_view(text).substr(0, 4)), mo = number(std::string_view(text).substr(5, 2)),
             d = number(std::string_view(text).substr(8, 2)), h = number(std::string_view(text).substr(11, 2)),
             mi = number(std::string_view(text).substr(14, 2)), s = number(std::string_view(text).substr(17, 2));
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  // year_month_day is built without checks; ok() on the next line rejects a day such as February
  // 30.
  const year_month_day day{year{*y}, month{static_cast<unsigned>(*mo)}, std::chrono::day{static_cast<unsigned>(*d)}};
  // A seconds value of 60 is let through for a leap second. In the sum at the end it simply rolls
  // into the next minute.
  if (!day.ok() || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
  // Any fraction starts right after the seconds, at index 19. Its digits are skipped and dropped,
  // so times are cut to whole seconds.
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  seconds offset{0};
  // Whatever follows the seconds and fraction must be exactly "Z" or a six-character "+HH:MM" or
  // "-HH:MM". Anything else fails, including a lowercase "z".
  const std::string zone = text.substr(at);
  if (zone == "Z") {
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    const auto oh = number(std::string_view(zone).substr(1, 2)), om = number(std::string_view(zone).substr(4, 2));
    if (!oh || !om) return std::nullopt;
    offset = hours{*oh} + minutes{*om};
    // A minus sign flips the whole offset, so -05:30 becomes minus 5h30m rather than minus 5h plus
    // 30m.
    if (zone[0] == '-') offset = -offset;
  } else {
    return std::nullopt;
  }
  // Subtracting the offset gives UTC: 2026-01-01T01:00:00+01:00 becomes 2026-01-01T00:00:00Z.
  return sys_days{day} + hours{*h} + minutes{*mi} + seconds{*s} - offset;
}

// Zero-padded YYYY-MM-DD, e.g. 2026-05-01. Sixteen bytes are enough for any chrono year.
std::string isoDay(year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

json item(const std::string& country, year_month_day day, const std::string& name) {
  // The end is the next day because an all-day event's end date is exclusive. sys_days arithmetic
  // rolls over months and years, so 2026-12-31 ends on 2027-01-01.
  const auto next = year_month_day{sys_days{day} + days{1}};
  // The id joins the country, the date and the name's std::hash reduced to at most five digits.
  // The std::hash output depends on the standard library, so those digits can differ between
  // builds.
  return {{"kind", "calendar#event"},
          {"id", country + isoDay(day) + "_" + std::to_string(std::hash<std::string>{}(name) % 100000)},
          {"status", "confirmed"},
          {"summary", name},
          {"description", "Gesetzlicher Feiertag"},
          {"start", {{"date", isoDay(day)}}},
          {"end", {{"date", isoDay(next)}}},
          {"transparency", "transparent"},
          {"visibility", "public"},
          {"eventType", "default"}};
}

}  // namespace

// Maps each built-in calendar id to its country code, which events later uses to pick the holidays
// and the labels.
HolidayServerConfig HolidayServerConfig::fromBuild() {
  return {.apiKey = holiday_build_config::kApiKey,
          .calendarCountries = {{holiday_build_config::kCalendarDe, "de"}, {holiday_build_config::kCalendarAt, "at"}}};
}

HolidayFaults HolidayFaults::fromJson(const json& body) {
  HolidayFaults faults;
  // A body that is not an object gives all defaults. This includes the discarded value that a
  // failed parse in the PUT route produces.
  if (!body.is_object()) return faults;
  // status is taken only when it is an integer. For the other keys, json::value returns the
  // default when the key is absent.
  if (body.contains("status") && body["status"].is_number_integer()) faults.status = body["status"].get<int>();
  faults.plainError = body.value("plainError", false);
  faults.unreachable = body.value("unreachable", false);
  faults.delayMs = body.value("delayMs", 0);
  faults.hold = body.value("hold", false);
  faults.duplicateItem = body.value("duplicateItem", false);
  faults.endDateOnlyItem = body.value("endDateOnlyItem", false);
  return faults;
}

HolidayServer::HolidayServer(HolidayServerConfig config) : config_(std::move(config)) {}

void HolidayServer::setFaults(HolidayFaults faults) {
  std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
  // Re-arms holding: after a release, the next setFaults with hold makes new requests wait again.
  releasedAll_ = false;
}

void HolidayServer::release() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock, and notify_all runs after the lock is dropped. Waiters
    // recheck releasedAll_ in their predicate, so a release that comes before a request starts
    // waiting still lets that request through.
    releasedAll_ = true;
  }
  released_.notify_all();
}

int HolidayServer::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

int HolidayServer::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void HolidayServer::mount(httplib::Server& server) {
  // The capture group is the calendar id, read in events as req.matches[1]; [^/]+ keeps it to one
  // path segment.
  server.Get(R"(/holidays/calendar/v3/calendars/([^/]+)/events)",
             [this](const httplib::Request& req, httplib::Response& res) { events(req, res); });

  // Control endpoints for tests and ./run.
  server.Put("/__devstack/holidays/faults", [this](const httplib::Request& req, httplib::Response& res) {
    // With allow_exceptions false, bad JSON yields a discarded value instead of an exception.
    // fromJson turns that into all-off faults, so a malformed body clears every switch.
    setFaults(HolidayFaults::fromJson(json::parse(req.body, nullptr, false)));
    answer(res, 200, {{"ok", true}});
  });
  server.Delete("/__devstack/holidays/faults", [this](const httplib::Request&, httplib::Response& res) {
    // The order matters here. setFaults clears releasedAll_, so release has to come after it to
    // free the requests already held.
    setFaults({});
    release();
    answer(res, 200, {{"ok", true}});
  });
  server.Post("/__devstack/holidays/release", [this](const httplib::Request&, httplib::Response& res) {
    release();
    answer(res, 200, {{"ok", true}});
  });
  server.Get("/__devstack/holidays/calls", [this](const httplib::Request&, httplib::Response& res) {
    answer(res, 200, {{"events", calls()}, {"waiting", waiting()}});
  });
}

void HolidayServer::waitIfHeld() {
  std::unique_lock lock(mutex_);
  // Reads hold from the live faults_, not from the copy events took. A request whose delay ends
  // after hold is switched on is therefore held as well.
  if (!faults_.hold) return;
  ++waiting_;
  // The predicate keeps spurious wakeups from letting a request through. waiting_ stays raised for
  // the whole wait, and the calls route reports it.
  released_.wait(lock, [this] { return releasedAll_; });
  --waiting_;
}

void HolidayServer::events(const httplib::Request& req, httplib::Response& res) {
  HolidayFaults faults;
  {
    std::lock_guard lock(mutex_);
    ++calls_;
    // The copy gives the rest of the request one consistent set even if a PUT changes the faults
    // meanwhile. The count rises before any check, so refused requests are counted too.
    faults = faults_;
  }
  // The sleep runs outside the lock and blocks only this request's server thread.
  if (faults.delayMs > 0) std::this_thread::sleep_for(milliseconds(faults.delayMs));
  waitIfHeld();
  if (faults.unreachable) {
    // A provider that gives up at once makes the server drop the connection.
    res.set_content_provider(1, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return;
  }
  // An injected status comes before every check below, so even a request without a key receives
  // it.
  if (faults.status) {
    if (faults.plainError) {
      res.status = *faults.status;
      res.set_content("Injected failure", "text/plain");
    } else {
      fail(res, *faults.status, "backendError", "Backend Error", "INTERNAL");
    }
    return;
  }

  const std::string key = req.get_param_value("key");
  // A missing key and a wrong key get different answers: 403 PERMISSION_DENIED versus 400
  // INVALID_ARGUMENT.
  if (key.empty()) {
    return fail(res, 403, "forbidden",
                "Method doesn't allow unregistered callers (callers without established identity). Please use API "
                "Key or other form of API consumer identity to call this API.",
                "PERMISSION_DENIED");
  }
  if (!sameKey(key, config_.apiKey)) {
    return fail(res, 400, "badRequest", "API key not valid. Please pass a valid API key.", "INVALID_ARGUMENT");
  }
  // The id must match a configured calendar exactly. Because this check comes after the key check,
  // a bad key is reported before an unknown calendar.
  const auto calendar = config_.calendarCountries.find(req.matches[1].str());
  if (calendar == config_.calendarCountries.end()) return fail(res, 404, "notFound", "Not Found", "NOT_FOUND");

  const auto timeMin = parseTime(req.get_param_value("timeMin"));
  const auto timeMax = parseTime(req.get_param_value("timeMax"));
  // Both bounds must be present and parse, and timeMax may equal timeMin but not lie before it.
  if (!timeMin || !timeMax || *timeMax < *timeMin) {
    return fail(res, 400, "badRequest", "Bad Request", "INVALID_ARGUMENT");
  }
  // Years come from the UTC day of each bound. For example, timeMin 2025-12-31T23:30:00-01:00 is
  // 2026-01-01T00:30Z, so firstYear is 2026.
  const int firstYear = static_cast<int>(year_month_day{floor<days>(*timeMin)}.year());
  const int lastYear = static_cast<int>(year_month_day{floor<days>(*timeMax)}.year());
  // At most eleven calendar years are served: 2020 to 2030 passes, and 2020 to 2031 is refused.
  if (lastYear - firstYear > 10) return fail(res, 400, "badRequest", "Bad Request", "INVALID_ARGUMENT");

  const std::string& country = calendar->second;
  json items = json::array();
  for (int y = firstYear; y <= lastYear; ++y) {
    for (const auto& holiday : holidaysOf(country, year{y})) {
      // An all-day event covers its day; it is listed when that day overlaps the range.
      const sys_seconds start{sys_days{holiday.day}};
      // This is a half-open overlap. A holiday on 2026-01-01 is listed for timeMin
      // 2026-01-01T12:00:00Z, because its end at 2026-01-02T00:00Z lies after that. It is not
      // listed for timeMax 2026-01-01T00:00:00Z, because its start is not before that.
      if (start + days{1} <= *timeMin || start >= *timeMax) continue;
      items.push_back(item(country, holiday.day, holiday.name));
      // The copy follows the first listed holiday, so the duplicate sits at index 1. The size test
      // fails on every later pass, because size is then at least 2.
      if (faults.duplicateItem && items.size() == 1) items.push_back(items.front());
    }
  }
  if (faults.endDateOnlyItem) {
    // An item without a start: its exclusive end is the day after the holiday.
    const year_month_day day{floor<days>(*timeMin) + days{kEndDateOnlyDaysIn}};
    json extra = item(country, day, kEndDateOnlyName);
    // Only start is removed; end, id and summary stay.
    extra.erase("start");
    items.push_back(std::move(extra));
  }
  // The labels and time zone switch on the country code: "de" gets the German ones, and any other
  // code gets the Austrian ones.
  answer(res, 200,
         {{"kind", "calendar#events"},
          {"summary", country == "de" ? "Feiertage in Deutschland" : "Feiertage in Österreich"},
          {"timeZone", country == "de" ? "Europe/Berlin" : "Europe/Vienna"},
          {"accessRole", "reader"},
          {"items", std::move(items)}});
}

}  // namespace caravell::devstack
