/*
 * Builds the process-wide logger on spdlog and sends each record to the console, to a rotating
 * owner-only file and, optionally, to a reporting sink. One LoggingState, guarded by one mutex,
 * holds the output, the current-user provider and the sink. The logging functions replace these,
 * and Logger::write reads them for every record. Each record is prefixed with its scope and a user
 * tag, then scrubbed and capped. It is then logged and, unless it is debug or inside a
 * LogOnlyScope, also passed to the sink. reportFailure reports each unexpected failure once and
 * attaches its tags through a thread-local scope.
 */
#include "common/logger.hpp"

#include <cxxabi.h>
#include <sys/stat.h>

#include <cstdio>

#include <mutex>
#include <typeinfo>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "common/scrub.hpp"
#include "common/text.hpp"

namespace caravell {
namespace {

// Limits how deep the nested-exception chain is followed. Deeper causes are dropped from both the
// text and the structured error.
constexpr int kMaxCauseLinks = 5;

struct LoggingState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> out;
  std::function<std::optional<std::string>()> userProvider;
  std::shared_ptr<ReportingSink> reporting;
};

// A function-local static, built on first use and shared by every thread through its mutex.
LoggingState& state() {
  static LoggingState s;
  return s;
}

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

// The log may be the first thing written below the data folder: the folders it
// creates are owner-only (0700) like the rest, and so is its own folder. Plain
// POSIX, as the private-file helpers live above this layer.
void createOwnerOnlyDirectories(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  // Walks up from dir, collecting each missing ancestor until one exists. The self-parent check
  // stops the walk at the filesystem root, and an error from exists counts as missing.
  for (auto p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  // Creates the folders top-down, because mkdir makes only one level at a time. chmod also narrows
  // dir when it already existed.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  ::chmod(dir.c_str(), 0700);
}

std::shared_ptr<spdlog::logger> makeLogger(const LogOptions& options) {
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) {
    spdlog::sink_ptr console;
    if (options.consoleToStderr) {
      console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    } else {
      console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    }
    console->set_level(toSpd(options.consoleLevel));
    sinks.push_back(console);
  }
  if (options.file) {
    createOwnerOnlyDirectories(options.file->parent_path());
    spdlog::file_event_handlers ownerOnly;
    // Every file the sink opens, the first and each after a rotation, is narrowed before a record lands in it.
    ownerOnly.after_open = [](const spdlog::filename_t&, std::FILE* file) { ::fchmod(::fileno(file), 0600); };
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(options.file->string(), kLogFileMaxBytes,
                                                                        kLogFilesKept, false, ownerOnly);
    file->set_level(spdlog::level::info);  // debug records stay off the file
    sinks.push_back(file);
  }
  // The logger itself passes debug records and leaves filtering to each sink. flush_on writes
  // every record of info or above out at once.
  auto logger = std::make_shared<spdlog::logger>("caravell", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::debug);
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e][%n][%l] %v");
  logger->flush_on(spdlog::level::info);
  return logger;
}

std::shared_ptr<spdlog::logger> currentOut() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Until configure runs, the first write lazily builds a logger with default options.
  if (!s.out) s.out = makeLogger({});
  return s.out;
}

std::string userTag() {
  auto& s = state();
  std::function<std::optional<std::string>()> provider;
  {
    std::lock_guard lock(s.mutex);
    // The provider is copied under the lock and called outside it, so a slow provider does not
    // hold the state mutex.
    provider = s.userProvider;
  }
  if (!provider) return "user=-";
  try {
    const auto name = provider();
    // An absent name, an empty name and any exception thrown by the provider all give "user=-".
    return name && !name->empty() ? "user=" + sanitizeUsername(*name) : "user=-";
  } catch (...) {
    return "user=-";
  }
}

std::string demangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence free as the deleter. A nonzero status falls
  // back to the raw type name.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// "Name: message", then up to five "caused by:" links from nested exceptions.
void appendCauses(const std::exception& error, std::string& text, nlohmann::json& structured, int depth) {
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    // depth counts the links already written. From the fifth link on, both known and unknown
    // causes are dropped.
    if (depth >= kMaxCauseLinks) return;
    const std::string name = demangledName(typeid(cause));
    text += "\ncaused by: " + name + ": " + cause.what();
    structured["cause"] = {{"type", name}, {"value", cause.what()}};
    // Each cause nests under the previous one's "cause" key, mirroring the text chain.
    appendCauses(cause, text, structured["cause"], depth + 1);
  } catch (...) {
    if (depth >= kMaxCauseLinks) return;
    text += "\ncaused by: (unknown exception)";
  }
}

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "info";
}

// Tags and contexts of the reportFailure call in progress on this thread.
struct ReportScope {
  nlohmann::json tags = nlohmann::json::object();
  nlohmann::json contexts = nlohmann::json::object();
};
// Both flags are per thread, so a scope set by reportUnexpected on one thread never tags records
// written on another.
thread_local const ReportScope* currentReportScope = nullptr;
thread_local bool logOnly = false;

}  // namespace

namespace logging {

void configure(const LogOptions& options) {
  auto logger = makeLogger(options);
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The old output is flushed before it is replaced. Writers that already hold a copy of the
  // shared_ptr keep the old logger alive until they finish.
  if (s.out) s.out->flush();
  s.out = std::move(logger);
}

void setUserProvider(std::function<std::optional<std::string>()> provider) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.userProvider = std::move(provider);
}

void setReportingSink(std::shared_ptr<ReportingSink> sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.reporting = std::move(sink);
}

void flush() { currentOut()->flush(); }

// Saves the previous flag, so a nested scope restores the outer one instead of clearing it.
LogOnlyScope::LogOnlyScope() : previous_(logOnly) { logOnly = true; }
LogOnlyScope::~LogOnlyScope() { logOnly = previous_; }

}  // namespace logging

LoggedValue renderLogged(std::string_view text) { return {std::string(text), {}}; }

LoggedValue renderLogged(const Failure& failure) {
  const std::string name(failure.kindName());
  return {name + ": " + failure.message, nlohmann::json{{"type", name}, {"value", failure.message}}};
}

LoggedValue renderLogged(const std::exception& error) {
  const std::string name = demangledName(typeid(error));
  LoggedValue value{name + ": " + error.what(), nlohmann::json{{"type", name}, {"value", error.what()}}};
  appendCauses(error, value.text, *value.error, 0);
  return value;
}

LoggedValue renderLogged(const std::exception_ptr& error) {
  if (!error) return {"null", {}};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return renderLogged(e);
  } catch (...) {
    return {"unknown exception", nlohmann::json{{"type", "unknown"}, {"value", "unknown exception"}}};
  }
}

LoggedValue renderLogged(const nlohmann::json& value) {
  if (value.is_string()) return {value.get<std::string>(), {}};
  // replace swaps invalid UTF-8 for replacement characters instead of letting dump throw.
  return {value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), {}};
}

LoggedValue renderLogged(const LoggedValue& value) { return value; }

void Logger::write(LogLevel level, std::vector<LoggedValue> values) const noexcept {
  try {
    std::string message;
    const nlohmann::json* firstError = nullptr;
    for (const auto& value : values) {
      if (!message.empty()) message += ' ';
      message += value.text;
      // Only the first value that carries a structured error becomes the report's exception.
      if (!firstError && value.error) firstError = &*value.error;
    }
    // Capped here, the one place every record passes, before the file or a report sees it.
    // A key in an address never reaches the file or a report.
    const std::string record =
        capText(scrubSecrets("[" + scope_ + "] [" + userTag() + "] " + message), kMaxLogRecordBytes);
    currentOut()->log(toSpd(level), record);

    // Debug records and anything inside a LogOnlyScope stay local. The sink is copied under the
    // lock and used outside it.
    if (level == LogLevel::Debug || logOnly) return;
    std::shared_ptr<ReportingSink> sink;
    {
      auto& s = state();
      std::lock_guard lock(s.mutex);
      sink = s.reporting;
    }
    if (!sink) return;
    // An error becomes a full event carrying the exception, the scope tag and the tags and
    // contexts of any reportFailure in progress on this thread. Lower levels go to captureLog with
    // only the scope.
    if (level == LogLevel::Error) {
      nlohmann::json event = {
          {"level", "error"},
          {"message", record},
          {"exception", firstError ? *firstError : nlohmann::json{{"type", "Error"}, {"value", record}}},
          {"tags", {{"scope", scope_}}},
          {"extra", {{"message", record}}},
          {"contexts", nlohmann::json::object()},
      };
      if (currentReportScope) {
        event["tags"].update(currentReportScope->tags);
        event["contexts"] = currentReportScope->contexts;
      }
      sink->captureEvent(std::move(event));
    } else {
      sink->captureLog({{"level", levelName(level)}, {"message", record}, {"attributes", {{"scope", scope_}}}});
    }
  } catch (...) {
    // Logging never stops the caller.
  }
}

Logger createLogger(std::string scope) { return Logger(std::move(scope)); }

namespace {

void reportUnexpected(std::string_view scope, const Failure& failure, const nlohmann::json& context,
                      std::exception_ptr cause) {
  // Marks the failure before the expected check, so an expected failure is also marked and never
  // passes this point again.
  if (!failure.markReported()) return;
  if (isExpectedFailure(failure)) return;

  // The error object: named after the kind, caused by the caught exception or the failure itself.
  const std::string name(failure.kindName());
  LoggedValue error{name + ": " + failure.message, nlohmann::json{{"type", name}, {"value", failure.message}}};
  // A caught exception becomes the cause. Without one, the failure's own JSON serves as the cause
  // text.
  if (cause) {
    const auto rendered = renderLogged(cause);
    error.text += "\ncaused by: " + rendered.text;
    if (rendered.error) (*error.error)["cause"] = *rendered.error;
  } else {
    error.text +=
        "\ncaused by: " + failureToJson(failure).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  ReportScope reportScope;
  // A failure without a code is tagged "UNKNOWN". An empty context, or one that is not an object,
  // adds no failure context.
  reportScope.tags = {{"failureCode", failure.code.value_or("UNKNOWN")}, {"failureType", name}};
  if (context.is_object() && !context.empty()) reportScope.contexts["failure"] = context;
  const ReportScope* previous = currentReportScope;
  currentReportScope = &reportScope;
  // write is noexcept, so the previous scope pointer is always restored after this call.
  createLogger(std::string(scope)).error("reported failure:", error);
  currentReportScope = previous;
}

}  // namespace

void reportFailure(std::string_view scope, const Failure& failure, const nlohmann::json& context,
                   std::exception_ptr cause) noexcept {
  try {
    reportUnexpected(scope, failure, context, cause);
  } catch (...) {
    // A report that cannot be made is dropped; the caller goes on.
  }
}

}  // namespace caravell
