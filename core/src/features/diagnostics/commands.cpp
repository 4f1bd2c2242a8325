/*
 * Registers the commands the page uses to log, trace and send feedback. Each command reads its
 * arguments through an ArgReader and calls finish before acting, so an argument failure ends the
 * call with nothing written or sent. Log records and spans each pass a RateGate that lives across
 * calls, one for logs and one for spans, so a page in a loop cannot flood either. Records go to
 * loggers named by their scope, while feedback goes out at once through the reporting client, with
 * an optional screenshot of the window.
 */
#include "features/diagnostics/commands.hpp"

#include <regex>

#include "common/logger.hpp"
#include "crypto/bytes.hpp"
#include "features/diagnostics/domain/rate_gate.hpp"
#include "platform/tracing.hpp"

namespace caravell::diagnostics {
namespace {

using nlohmann::json;

// The ranges the page's numbers are checked against; kEpochMs ends at the year 3000 and
// kDurationMs lets one span last at most an hour.
constexpr IntegerRange kRepeats{.min = 1, .max = 1'000'000'000};
constexpr IntegerRange kDropped{.min = 0, .max = 1'000'000'000'000};
constexpr IntegerRange kEpochMs{.min = 0, .max = 32'503'680'000'000};  // up to the year 3000
constexpr IntegerRange kDurationMs{.min = 0, .max = 3'600'000};

bool isScopeName(const std::string& scope) {
  // Whole-string match: a lower-case letter or digit first, then up to 63 letters, digits, dots,
  // underscores or dashes; app.sync-2 passes, App fails.
  static const std::regex kScope(R"([a-z0-9][a-z0-9._-]{0,63})");
  return std::regex_match(scope, kScope);
}

// Fields that fail their check fall back to empty or 1, but finish then rejects the whole call, so
// such a record is never written.
struct PageRecord {
  std::string level;
  std::string scope;
  std::string message;
  std::int64_t repeats = 1;
  std::optional<json> error;  // {"type","value"}
  // About a failure the core answered: reported where it arose already, or expected.
  bool coreFailure = false;
};

void write(const PageRecord& record) {
  std::string text = record.message;
  // Repeats of 3 turn saved into saved (3 times).
  if (record.repeats > 1) text += " (" + std::to_string(record.repeats) + " times)";
  const Logger log = createLogger(record.scope);
  std::optional<logging::LogOnlyScope> logOnly;
  // Held until write returns, so the scope covers the logging call below.
  if (record.coreFailure) logOnly.emplace();
  if (record.level == "error") log.error(LoggedValue{text, record.error});
  else if (record.level == "warn") log.warn(text);
  else log.info(text);
}

Result<json> logRecords(ArgReader& args, RateGate& gate) {
  std::vector<PageRecord> records;
  if (auto items = args.optionalObjects("records", kMaxRecordsPerCall)) {
    for (auto& item : *items) {
      PageRecord record;
      record.level = item.choice("level", {"info", "warn", "error"}).value_or("");
      record.scope = item.text("scope", {.maxLength = 64}).value_or("");
      // An empty or missing scope skips the pattern check.
      if (!record.scope.empty() && !isScopeName(record.scope)) {
        item.fail("scope", arg_error::kNotAllowed, "A scope is a short lower-case name with dots or dashes");
      }
      record.message = item.text("message", {.maxLength = kMaxPageMessageLength, .multiline = true}).value_or("");
      record.repeats = item.optionalInteger("repeats", kRepeats).value_or(1);
      record.coreFailure = item.flag("coreFailure", false);
      if (auto error = item.optionalObject("error")) {
        const auto name = error->text("name", {.maxLength = 200});
        const auto message = error->text("message", {.maxLength = kMaxPageMessageLength, .multiline = true});
        // The error is attached only when both of its fields passed their checks.
        if (name && message) record.error = json{{"type", *name}, {"value", *message}};
      }
      records.push_back(std::move(record));
    }
  }
  // Counts records the page discarded itself; the reply adds it to the gate's refusals.
  const auto droppedByPage = args.optionalInteger("dropped", kDropped).value_or(0);
  if (auto done = args.finish(); !done) return err(done.error());

  std::int64_t written = 0;
  // One time stamp for the whole batch, so the gate judges every record at the same instant.
  const auto now = RateGate::Clock::now();
  for (const auto& record : records) {
    // Records over the rate are skipped, not queued; only admitted ones count as written.
    if (!gate.admit(now)) continue;
    write(record);
    ++written;
  }
  // For example, 30 refused by the gate and 5 from the page make the reply say 35 and log one
  // warning.
  const auto dropped = static_cast<std::int64_t>(gate.takeDropped()) + droppedByPage;
  if (dropped > 0) createLogger("page-log").warn("page log records dropped:", dropped);
  return json{{"written", written}, {"dropped", dropped}};
}

Result<json> recordSpans(ArgReader& args, RateGate& gate) {
  std::vector<tracing::Transaction> spans;
  if (auto items = args.optionalObjects("spans", kMaxSpansPerCall)) {
    for (auto& item : *items) {
      tracing::Transaction span;
      span.op = item.choice("op", {"pageload", "navigation"}).value_or("");
      span.name = item.text("name", {.maxLength = 300}).value_or("");
      // endMs is the start plus at most an hour, so it stays within int64.
      span.startMs = item.integer("startMs", kEpochMs).value_or(0);
      span.endMs = span.startMs + item.integer("durationMs", kDurationMs).value_or(0);
      spans.push_back(std::move(span));
    }
  }
  if (auto done = args.finish(); !done) return err(done.error());
  std::int64_t sent = 0;
  const auto now = RateGate::Clock::now();
  for (auto& span : spans) {
    // Sampling is asked only for admitted spans, and a span that is admitted but not sampled still
    // uses up gate capacity.
    if (!gate.admit(now) || !tracing::sampleNewTrace()) continue;
    tracing::record(std::move(span));
    ++sent;
  }
  (void)gate.takeDropped();
  return json{{"sent", sent}};
}

// A loose shape check: exactly one @, neither first nor last, and no space; a@b passes, while @b,
// a@, a b@c and a@b@c fail.
bool looksLikeEmail(const std::string& text) {
  const auto at = text.find('@');
  return at != std::string::npos && at > 0 && at + 1 < text.size() && text.find(' ') == std::string::npos &&
         text.find('@', at + 1) == std::string::npos;
}

Result<json> sendFeedback(ArgReader& args, const DiagnosticsDeps& deps) {
  const auto message = args.text("message", {.maxLength = kMaxFeedbackLength, .multiline = true});
  const auto email = args.optionalText("email", {.maxLength = 320});
  const bool screenshot = args.flag("screenshot", false);
  // Whitespace-only text counts as missing; a message that already failed its own check is not
  // tested again.
  if (message && message->find_first_not_of(" \t\r\n") == std::string::npos) {
    args.fail("message", arg_error::kRequired, "Please describe your feedback");
  }
  if (email && !email->empty() && !looksLikeEmail(*email)) {
    args.fail("email", arg_error::kNotAllowed, "This is not an e-mail address");
  }
  if (auto done = args.finish(); !done) return err(done.error());
  // Checked after finish, so bad arguments are reported even on a build without reporting.
  if (!deps.reporting) {
    return err(makeFailure(FailureKind::Validation, "Feedback cannot be sent from this build", "FEEDBACK_UNAVAILABLE"));
  }

  json asGiven = json::object();
  if (email && !email->empty()) asGiven["contact_email"] = *email;
  // The capture runs only when asked, and a capture failure ends the call before anything is sent.
  if (screenshot) {
    auto png = deps.window->capturePng();
    if (!png) return err(png.error());
    asGiven["attachments"] = json::array(
        {{{"filename", "screenshot.png"}, {"content_type", "image/png"},
          {"data", crypto::base64Encode(crypto::asBytes(*png))}}});
  }
  auto sent = deps.reporting->sendNow("feedback", {{"message", *message}, {"source", "feedback-form"}}, asGiven);
  if (!sent) {
    // Told to the user on the spot; reporting it would go to the service that just failed.
    auto failure = makeFailure(FailureKind::Network, "Feedback could not be sent", "FEEDBACK_NOT_SENT");
    failure.expected = true;
    createLogger("feedback").warn("feedback not sent:", sent.error());
    return err(failure);
  }
  createLogger("feedback").info("feedback sent", screenshot ? "with a screenshot" : "without a screenshot");
  return json(nullptr);
}

}  // namespace

void registerDiagnosticsCommands(CommandTable& table, DiagnosticsDeps deps) {
  auto shared = std::make_shared<DiagnosticsDeps>(std::move(deps));
  // The gates are made once here and captured by their commands, so the limits hold across calls
  // and logs and traces have separate budgets.
  auto logGate = std::make_shared<RateGate>(kPageRecordsPerSecond);
  auto spanGate = std::make_shared<RateGate>(kPageSpansPerSecond);

  table.add("diagnostics.config", [shared]() -> Result<json> {
    // A screenshot is offered only when feedback can be sent at all and the window can capture.
    return json{{"reporting", shared->reporting != nullptr},
                {"screenshot", shared->reporting != nullptr && shared->window->canCapture()},
                {"sampleRate", shared->sampleRate}};
  });
  table.add("diagnostics.log", [logGate](ArgReader& args) { return logRecords(args, *logGate); });
  table.add("diagnostics.trace", [spanGate](ArgReader& args) { return recordSpans(args, *spanGate); });
  table.add("diagnostics.sendFeedback", [shared](ArgReader& args) { return sendFeedback(args, *shared); });
}

}  // namespace caravell::diagnostics
