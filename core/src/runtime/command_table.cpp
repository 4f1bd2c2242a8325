/*
 * Holds the named handlers and wraps every answer in an envelope. Each registration form funnels
 * into the raw add, which checks the name and refuses duplicates under the mutex. The reading
 * forms wrap the handler so that it gets an ArgReader and must have finished it, and addForUser
 * first asks the session for a user. invoke copies the handler out under the lock and runs it
 * unlocked, turning failures and exceptions into error envelopes.
 */
#include "runtime/command_table.hpp"

#include <regex>
#include <stdexcept>

#include "common/logger.hpp"

namespace caravell {
namespace {

bool isWellFormedName(std::string_view name) {
  // Exactly one dot, each part starting lowercase: "notes.save" and "user_prefs.getAll" match,
  // while "Notes.save" and "notes.save.all" do not.
  static const std::regex kName(R"([a-z][a-zA-Z0-9_]*\.[a-z][a-zA-Z0-9]*)");
  return std::regex_match(name.begin(), name.end(), kName);
}

}  // namespace

nlohmann::json okEnvelope(nlohmann::json value) { return {{"ok", true}, {"value", std::move(value)}}; }

nlohmann::json errorEnvelope(const Failure& failure) { return {{"ok", false}, {"error", failureToJson(failure)}}; }

void CommandTable::add(std::string name, CommandHandler handler) {
  if (!isWellFormedName(name)) throw std::logic_error("command name must be <feature>.<action>: " + name);
  std::lock_guard lock(mutex_);
  if (!handlers_.emplace(std::move(name), std::move(handler)).second) throw std::logic_error("command registered twice");
}

namespace {

Result<nlohmann::json> requireFinished(const ArgReader& reader, Result<nlohmann::json> answer) {
  // Only a successful answer must have finished the reader; a failure passes through as it is. The
  // logic_error is thrown inside invoke's try, so it becomes an unexpected failure.
  if (answer && !reader.finished()) throw std::logic_error("the command answered without finishing its arguments");
  return answer;
}

}  // namespace

void CommandTable::add(std::string name, ReadingCommandHandler handler) {
  add(std::move(name), [handler = std::move(handler)](const nlohmann::json& args) -> Result<nlohmann::json> {
    ArgReader reader(args);
    auto answer = handler(reader);
    return requireFinished(reader, std::move(answer));
  });
}

void CommandTable::add(std::string name, NoArgumentsCommandHandler handler) {
  add(std::move(name), [handler = std::move(handler)](ArgReader& args) -> Result<nlohmann::json> {
    // With nothing read, finish() refuses every field sent: {} passes, while {"x":1} answers
    // INVALID_ARGUMENTS with an unknown_field error.
    if (auto done = args.finish(); !done) return err(done.error());
    return handler();
  });
}

void CommandTable::addForUser(std::string name, UserCommandHandler handler) {
  // Checked at registration, so a table without a session fails at start-up, not on the first
  // call.
  if (!session_) throw std::logic_error("a command that needs a login needs a table with a session: " + name);
  add(std::move(name), [session = session_, handler = std::move(handler)](const nlohmann::json& args)
                           -> Result<nlohmann::json> {
    // The login check comes before the reader exists, so a logged-out call answers the session's
    // failure without reading any argument.
    auto user = session->requireUser();
    if (!user) return err(user.error());
    ArgReader reader(args);
    auto answer = handler(*user, reader);
    return requireFinished(reader, std::move(answer));
  });
}

bool CommandTable::contains(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return handlers_.contains(name);
}

std::vector<std::string> CommandTable::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, handler] : handlers_) out.push_back(name);
  return out;
}

nlohmann::json CommandTable::invoke(std::string_view name, const nlohmann::json& args) const {
  CommandHandler handler;
  {
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find(name);
    // Copied so that the handler runs without holding the mutex.
    if (it != handlers_.end()) handler = it->second;
  }
  if (!handler) {
    // The name came from outside: keep the echo short.
    const std::string shown(name.substr(0, 80));
    return errorEnvelope(makeFailure(FailureKind::Validation, "Unknown command: " + shown, "UNKNOWN_COMMAND"));
  }
  if (!args.is_object()) {
    return errorEnvelope(makeFailure(FailureKind::Validation, "Command arguments must be a JSON object",
                                     "INVALID_ARGUMENTS"));
  }
  try {
    auto result = handler(args);
    if (result) return okEnvelope(std::move(*result));
    // The boundary every answer passes: an unexpected failure nobody reported on its
    // way up is reported here (the shared mark keeps it to once); expected ones never.
    // The arguments stay out: they may hold client data.
    reportFailure("commands", result.error(), {{"command", std::string(name)}});
    return errorEnvelope(result.error());
  } catch (const std::exception& e) {
    auto failure = makeFailure(FailureKind::Unexpected, "The command " + std::string(name) + " failed unexpectedly");
    // The caught exception goes to the report only; the answer carries just the generic message.
    reportFailure("commands", failure, {{"command", std::string(name)}}, std::current_exception());
    return errorEnvelope(failure);
  } catch (...) {
    auto failure = makeFailure(FailureKind::Unexpected, "The command " + std::string(name) + " failed unexpectedly");
    reportFailure("commands", failure, {{"command", std::string(name)}});
    return errorEnvelope(failure);
  }
}

}  // namespace caravell
