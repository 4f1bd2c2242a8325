#pragma once
// The application logger: one line per record, "[scope] [user=…] message".
// Info and above go to the log file; every level goes to the console; error
// records become error events and info/warn records structured log entries of
// the error-reporting client, when one is attached.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/failure.hpp"

namespace caravell {

enum class LogLevel { Debug, Info, Warn, Error };

// Receives what leaves the machine. Implementations scrub and send; they never throw.
class ReportingSink {
 public:
  virtual ~ReportingSink() = default;
  virtual void captureEvent(nlohmann::json event) = 0;
  virtual void captureLog(nlohmann::json entry) = 0;
};

struct LogOptions {
  std::optional<std::filesystem::path> file;  // rotated at kLogFileMaxBytes, one old file kept
  bool console = true;
  LogLevel consoleLevel = LogLevel::Debug;
  // Programs whose standard output is read by other programs log to standard error instead.
  bool consoleToStderr = false;
};

inline constexpr std::size_t kLogFileMaxBytes = 40'000;
inline constexpr std::size_t kLogFilesKept = 1;
// One record at most, before the cap marker: a text from outside of any length
// (a display name) neither floods the file nor the error reports.
inline constexpr std::size_t kMaxLogRecordBytes = 4'000;

namespace logging {
void configure(const LogOptions& options);
// Answers the name of the user whose database is open, or nothing.
void setUserProvider(std::function<std::optional<std::string>()> provider);
void setReportingSink(std::shared_ptr<ReportingSink> sink);
void flush();

// While one lives, this thread's records go to the log only, not to error reporting:
// for records about a failure that was reported where it arose, or was expected.
class LogOnlyScope {
 public:
  LogOnlyScope();
  ~LogOnlyScope();
  LogOnlyScope(const LogOnlyScope&) = delete;
  LogOnlyScope& operator=(const LogOnlyScope&) = delete;

 private:
  bool previous_;
};
}  // namespace logging

// One logged value, rendered. An error object also keeps its structure for error events.
struct LoggedValue {
  std::string text;
  std::optional<nlohmann::json> error;  // {"type","value","cause"?}
};

LoggedValue renderLogged(std::string_view text);
inline LoggedValue renderLogged(const std::string& text) { return {text, {}}; }
inline LoggedValue renderLogged(const char* text) { return {text ? text : "", {}}; }
LoggedValue renderLogged(const Failure& failure);
LoggedValue renderLogged(const std::exception& error);
LoggedValue renderLogged(const std::exception_ptr& error);
LoggedValue renderLogged(const nlohmann::json& value);
LoggedValue renderLogged(const LoggedValue& value);
template <class T>
  requires std::is_arithmetic_v<T>
LoggedValue renderLogged(T number) {
  if constexpr (std::is_same_v<T, bool>) return {number ? "true" : "false", {}};
  else return {std::to_string(number), {}};
}

class Logger {
 public:
  explicit Logger(std::string scope) : scope_(std::move(scope)) {}

  template <class... Args>
  void debug(const Args&... args) const noexcept { log(LogLevel::Debug, args...); }
  template <class... Args>
  void info(const Args&... args) const noexcept { log(LogLevel::Info, args...); }
  template <class... Args>
  void warn(const Args&... args) const noexcept { log(LogLevel::Warn, args...); }
  template <class... Args>
  void error(const Args&... args) const noexcept { log(LogLevel::Error, args...); }

  const std::string& scope() const { return scope_; }

 private:
  // Logging never stops the caller: a record that cannot be made is dropped.
  template <class... Args>
  void log(LogLevel level, const Args&... args) const noexcept {
    try {
      write(level, {renderLogged(args)...});
    } catch (...) {
    }
  }
  void write(LogLevel level, std::vector<LoggedValue> values) const noexcept;
  std::string scope_;
};

Logger createLogger(std::string scope);

// Hands an unexpected failure to error reporting, once per failure (copies
// share the mark). Expected failures are marked and dropped. `context` pairs
// travel as the structured context "failure"; `cause` is the caught exception.
void reportFailure(std::string_view scope, const Failure& failure,
                   const nlohmann::json& context = nlohmann::json::object(),
                   std::exception_ptr cause = nullptr) noexcept;

}  // namespace caravell
