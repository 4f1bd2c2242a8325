/*
 * Fetches a country's public holidays from the calendar service's events list and turns the answer
 * into FetchedHoliday items. fetch checks the country, picks the calendar id, builds one GET URL
 * with every variable piece percent-encoded, and marks failures: network errors, 429 and answers
 * outside 4xx are expected, while other 4xx answers and unreadable bodies are not. Failure
 * messages built here, and network failure messages, go through scrubSecrets. parseHolidayEvents
 * accepts an object whose items are absent or an array, skips items without a usable day and stops
 * at kMaxHolidayItems.
 */
#include "features/holidays/data/holiday_calendar_source.hpp"

#include <nlohmann/json.hpp>

#include "common/scrub.hpp"
#include "common/unicode_text.hpp"
#include "features/holidays/domain/holiday_rules.hpp"

namespace caravell::holidays {
namespace {

using nlohmann::json;

// Keeps only ASCII letters, digits and "-._~" and encodes every other byte, so UTF-8 is encoded
// byte by byte; ':' (0x3A) becomes "%3A" and a space "%20".
std::string percentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high nibble, then the low nibble: 0x3A gives '3' then 'A'.
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

// object[outer][inner] only when outer is an object and inner is a string; any other shape gives
// nothing, which holidayDay treats as a missing day.
std::optional<std::string> textAt(const json& object, std::string_view outer, std::string_view inner) {
  const auto it = object.find(outer);
  if (it == object.end() || !it->is_object()) return std::nullopt;
  const auto value = it->find(inner);
  if (value == it->end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// A name from outside: no control characters, a bounded length, never empty.
std::string holidayName(const json& item) {
  const auto it = item.find("summary");
  std::string name;
  if (it != item.end() && it->is_string()) {
    // Control bytes become spaces rather than being dropped, so words split by a tab or newline
    // stay apart.
    for (const char c : it->get_ref<const std::string&>()) {
      const auto byte = static_cast<unsigned char>(c);
      name += (byte < 0x20 || byte == 0x7f) ? ' ' : c;
    }
  }
  // Trimmed before cutting to kMaxNameCharacters; a missing summary, one that is not a string, or
  // one of only whitespace ends up as kUnnamedHoliday.
  name = firstCharacters(trimText(name), kMaxNameCharacters);
  return name.empty() ? std::string(kUnnamedHoliday) : name;
}

// The message is scrubbed before it enters the failure; the caller decides the expected flag.
Failure sourceFailure(std::string message, std::string code, bool expected) {
  auto failure = makeFailure(FailureKind::Server, scrubSecrets(message), std::move(code));
  failure.expected = expected;
  return failure;
}

}  // namespace

HolidayCalendarSource::HolidayCalendarSource(std::string baseUrl, HolidayCalendars calendars)
    : baseUrl_(std::move(baseUrl)), calendars_(std::move(calendars)) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

Result<std::vector<FetchedHoliday>> HolidayCalendarSource::fetch(std::string_view country, TimePoint start,
                                                                 TimePoint end) const {
  // Checked before the configuration, so an unsupported code is reported even in an unconfigured
  // build; the echoed code is cut to 8 characters.
  if (!isSupportedHolidayCountry(country)) {
    return err(makeFailure(FailureKind::Validation, "Unsupported country code: " + std::string(country).substr(0, 8),
                           "HOLIDAYS_UNSUPPORTED_COUNTRY"));
  }
  // Any supported country other than "de" uses the Austrian calendar id.
  const std::string& calendarId = country == "de" ? calendars_.germany : calendars_.austria;
  if (baseUrl_.empty() || calendars_.apiKey.empty() || calendarId.empty()) {
    return err(makeFailure(FailureKind::FeatureDisabled, "Public holidays are not configured in this build",
                           "HOLIDAYS_NOT_CONFIGURED"));
  }
  HttpRequest request;
  request.url = baseUrl_ + "/calendar/v3/calendars/" + percentEncode(calendarId) +
                "/events?key=" + percentEncode(calendars_.apiKey) +
                "&timeMin=" + percentEncode(formatIsoTimestamp(start)) +
                "&timeMax=" + percentEncode(formatIsoTimestamp(end)) +
                "&maxResults=" + std::to_string(kMaxHolidayItems) + "&singleEvents=true&orderBy=startTime";
  request.headers["Accept"] = "application/json";
  auto response = http_.send(request);
  if (!response) {
    // Being offline is ordinary: the stored holidays stay and the next opening tries again.
    auto failure = response.error();
    failure.message = scrubSecrets(failure.message);
    failure.expected = true;
    return err(std::move(failure));
  }
  if (response->status < 200 || response->status >= 300) {
    // Parsing without exceptions: a body that is not JSON yields a discarded value, and the
    // message stays "Unknown error".
    const auto body = json::parse(response->body, nullptr, false);
    std::string message = "Unknown error";
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
      const auto& error = body["error"];
      if (error.contains("message") && error["message"].is_string() && !error["message"].get_ref<const std::string&>().empty()) {
        message = firstCharacters(error["message"].get<std::string>(), 300);
      }
    }
    // A refused key or request is ours to mend and is reported; a server in trouble is not.
    const bool ours = response->status >= 400 && response->status < 500 && response->status != 429;
    return err(sourceFailure("Holiday calendar error: " + std::to_string(response->status) + " - " + message,
                             "HOLIDAYS_SOURCE_ERROR", !ours));
  }
  return parseHolidayEvents(response->body);
}

Result<std::vector<FetchedHoliday>> parseHolidayEvents(const std::string& body) {
  const auto answer = json::parse(body, nullptr, false);
  // A missing items field is an empty list, not an error; items of any type other than an array
  // are.
  if (!answer.is_object() || (answer.contains("items") && !answer["items"].is_array())) {
    return err(sourceFailure("Holiday calendar answer is not an events list", "HOLIDAYS_SOURCE_UNREADABLE", false));
  }
  std::vector<FetchedHoliday> out;
  if (!answer.contains("items")) return out;
  for (const auto& item : answer["items"]) {
    // The cap counts kept holidays, not items read, so skipped items do not use it up.
    if (out.size() >= static_cast<std::size_t>(kMaxHolidayItems)) break;
    if (!item.is_object()) continue;
    const auto day = holidayDay(textAt(item, "start", "date"), textAt(item, "end", "date"));
    if (!day) continue;
    out.push_back({.date = *day, .name = holidayName(item)});
  }
  return out;
}

}  // namespace caravell::holidays
