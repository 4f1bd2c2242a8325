/*
 * Turns what the session screens send into filters, session changes, service lines and coverage
 * wishes, reading each field through ArgReader with its length or number range. A bad field is
 * recorded on the reader with fail instead of ending the read, so reading continues and every
 * refusal is reported together. The line readers return nothing once their reader is no longer ok.
 * Blank optional texts become absent, and the fields both kinds of line share are read by one
 * helper.
 */
#include "features/sessions/session_args.hpp"

#include "common/unicode_text.hpp"

namespace caravell::sessions {
namespace {

// Quantities and units start at 0.01, so a line never counts zero; a tax rate is a fraction from 0
// to 1, so 0.19 rather than 19.
constexpr NumberRange kQuantityRange{.min = 0.01, .max = kMaxUnits};
constexpr NumberRange kPriceRange{.min = 0, .max = static_cast<double>(services::kMaxPriceEuros)};
constexpr NumberRange kMultiplierRange{.min = 0.01, .max = services::kMaxMultiplier};
constexpr NumberRange kTaxRateRange{.min = 0, .max = 1};
constexpr IntegerRange kDurationRange{.min = 1, .max = services::kMaxUnitDurationMinutes};
constexpr std::size_t kMaxCoverageLinks = 50;

// Text of only whitespace counts as absent; any other text is returned as sent, untrimmed.
std::optional<std::string> blankToNothing(std::optional<std::string> text) {
  if (text && trimText(*text).empty()) return std::nullopt;
  return text;
}

std::optional<services::CategoryRef> readCategory(ArgReader& args) {
  auto fields = args.optionalObject("category");
  if (!fields) return std::nullopt;
  services::CategoryRef ref{blankToNothing(fields->optionalText("builtinKey", kLineCodeRule)),
                            blankToNothing(fields->optionalText("customCategoryId", kLineCodeRule))};
  // When both are set, the error is recorded but the ref is still returned; the line reader's ok
  // check then drops the line.
  if (ref.builtinKey && ref.customCategoryId) {
    args.fail("category", arg_error::kNotAllowed, "A line has a built-in or a custom category, not both");
  }
  // Neither key, or only blank ones, means no category.
  if (!ref.builtinKey && !ref.customCategoryId) return std::nullopt;
  return ref;
}

// The fields both kinds of line share; false when the title is blank.
ServiceLineFields readFields(ArgReader& line) {
  ServiceLineFields f;
  const auto title = line.text("title", kLineTitleRule);
  // A missing title is already recorded by text(); a title of only spaces is caught here, after
  // trimming.
  if (title) {
    f.title = trimText(*title);
    if (f.title.empty()) line.fail("title", arg_error::kRequired, "A line needs a title");
  }
  f.description = blankToNothing(line.optionalText("description", kLineTextRule));
  // An unknown source keeps the default source on the fields and records an error.
  if (auto source = line.optionalText("source", kLineCodeRule)) {
    if (auto parsed = services::parseServiceSource(*source)) {
      f.source = *parsed;
    } else {
      line.fail("source", arg_error::kNotAllowed, "Unknown service source");
    }
  }
  f.sourceCode = blankToNothing(line.optionalText("sourceCode", kLineCodeRule));
  // The multiplier is range-checked even when the source then forces it back to 1.
  f.multiplier = line.optionalNumber("multiplier", kMultiplierRange).value_or(1);
  // Only the fee schedules with factors carry one; every other line counts once.
  if (!services::sourceSupportsMultiplier(f.source)) f.multiplier = 1;
  f.reason = blankToNothing(line.optionalText("reason", kLineTextRule));
  // A tax rate that is not sent stays absent, which the total counts as no VAT.
  f.taxRate = line.optionalNumber("taxRate", kTaxRateRange);
  f.taxParagraph = blankToNothing(line.optionalText("taxParagraph", kLineTitleRule));
  f.category = readCategory(line);
  return f;
}

}  // namespace

std::optional<CivilDay> readDay(ArgReader& args, std::string_view field, bool required) {
  // Ten characters is exactly "YYYY-MM-DD"; a missing required day is recorded by text().
  const auto text = required ? args.text(field, {.maxLength = 10}) : args.optionalText(field, {.maxLength = 10});
  if (!text) return std::nullopt;
  auto day = CivilDay::parse(*text);
  // A failed parse is returned as nothing, together with the recorded error.
  if (!day) args.fail(field, arg_error::kOutOfRange, "A day is written YYYY-MM-DD, within 1900–2200");
  return day;
}

SessionFilter readSessionFilter(ArgReader& args) {
  SessionFilter filter;
  auto fields = args.optionalObject("filter");
  // Without a filter object, every field keeps SessionFilter's defaults.
  if (!fields) return filter;
  if (auto sort = fields->optionalChoice("sortBy", {"date_asc", "date_desc", "name_asc", "name_desc"})) {
    filter.sortBy = parseSessionSort(*sort).value_or(SessionSort::DateAsc);
  }
  if (auto billed = fields->optionalChoice("billedFilter", {"all", "billed", "unbilled"})) {
    filter.billedFilter = parseBilledFilter(*billed).value_or(BilledFilter::All);
  }
  // An unsent search term becomes an empty string rather than nothing.
  filter.searchTerm = fields->optionalText("searchTerm", {.maxLength = kMaxSearchTermLength}).value_or("");
  filter.startDate = readDay(*fields, "startDate", false);
  filter.endDate = readDay(*fields, "endDate", false);
  return filter;
}

SessionChange readSessionChange(ArgReader& args) {
  SessionChange change;
  change.number = args.optionalInteger("number", {.min = 1, .max = kMaxSessionCounter});
  // customName is set on the change only when nullableText yields a value; otherwise the change
  // leaves it untouched.
  if (auto custom = args.nullableText("customName", kSessionNameRule)) change.customName = std::move(*custom);
  change.day = readDay(args, "day", false);
  if (auto time = args.optionalText("time", {.maxLength = 5})) {
    const auto& t = *time;
    // Only five characters with digits around a colon count as shaped; anything else gets 99,
    // which the check below refuses. For example "9:30" and "24:00" fail, while "09:30" gives 9
    // hours and 30 minutes.
    const bool shaped = t.size() == 5 && t[2] == ':' && std::isdigit(static_cast<unsigned char>(t[0])) &&
                        std::isdigit(static_cast<unsigned char>(t[1])) && std::isdigit(static_cast<unsigned char>(t[3])) &&
                        std::isdigit(static_cast<unsigned char>(t[4]));
    const int hours = shaped ? (t[0] - '0') * 10 + (t[1] - '0') : 99;
    const int minutes = shaped ? (t[3] - '0') * 10 + (t[4] - '0') : 99;
    if (hours > 23 || minutes > 59) {
      args.fail("time", arg_error::kOutOfRange, "A time is written HH:MM");
    } else {
      // Stored as a duration since midnight: 570 minutes for "09:30".
      change.time = std::chrono::hours{hours} + std::chrono::minutes{minutes};
    }
  }
  change.excludedFromFinances = args.optionalFlag("excludedFromFinances");
  return change;
}

std::optional<SessionMainService> readMainLine(ArgReader& args) {
  ArgReader line = args.object("line");
  return readMainLineFields(line);
}

std::optional<SessionMainService> readMainLineFields(ArgReader& line) {
  SessionMainService main;
  main.mainServiceId = blankToNothing(line.optionalText("mainServiceId", kIdRule));
  main.fields = readFields(line);
  main.unitDurationMinutes = static_cast<int>(
      line.optionalInteger("unitDurationMinutes", kDurationRange).value_or(services::kDefaultUnitDurationMinutes));
  // The price per unit is required; if it is missing or out of range, the price keeps Money's
  // default and the ok check below drops the line.
  if (auto price = line.number("pricePerUnit", kPriceRange)) main.pricePerUnit = Money::fromDouble(*price);
  main.units = line.optionalNumber("units", kQuantityRange).value_or(1);
  // Any error on this reader, including those from readFields and readCategory, drops the whole
  // line.
  if (!line.ok()) return std::nullopt;
  return main;
}

std::optional<SessionAdditionalService> readAdditionalLine(ArgReader& args) {
  ArgReader line = args.object("line");
  return readAdditionalLineFields(line);
}

std::optional<SessionAdditionalService> readAdditionalLineFields(ArgReader& line) {
  SessionAdditionalService additional;
  additional.additionalServiceId = blankToNothing(line.optionalText("additionalServiceId", kIdRule));
  additional.fields = readFields(line);
  if (auto price = line.number("price", kPriceRange)) additional.price = Money::fromDouble(*price);
  additional.quantity = line.optionalNumber("quantity", kQuantityRange).value_or(1);
  // A line counts as selected unless isSelected is sent as false.
  additional.isSelected = line.flag("isSelected", true);
  additional.displayOrder = line.optionalInteger("displayOrder", {.min = 0, .max = 10'000}).value_or(0);
  if (!line.ok()) return std::nullopt;
  return additional;
}

std::vector<CoverageLinkWish> readCoverageWishes(ArgReader& args) {
  std::vector<CoverageLinkWish> wishes;
  auto items = args.optionalObjects("providers", kMaxCoverageLinks);
  // Only a missing providers field is reported here; either way the answer is an empty list.
  if (!items) {
    if (!args.has("providers")) args.fail("providers", arg_error::kRequired, "The list of providers is required");
    return wishes;
  }
  for (auto& item : *items) {
    auto id = item.text("coverageProviderId", kIdRule);
    // useSessionCount defaults to 1 and may be 0; an item without a readable id is skipped, and
    // its error stays on the reader.
    auto count = item.optionalNumber("useSessionCount", {.min = 0, .max = kMaxUnits}).value_or(1);
    if (id) wishes.push_back({*id, count});
  }
  return wishes;
}

}  // namespace caravell::sessions
