#pragma once
// diagnostics.config    {} → {reporting, screenshot, sampleRate}
// diagnostics.log       {records: [{level, scope, message, repeats?, error?: {name, message}, coreFailure?}],
//                        dropped?} → {written, dropped}
//                       A record marked coreFailure is about a failure a command answered: the
//                       command table reported it already if it was unexpected, so it goes to the
//                       log file only.
// diagnostics.trace     {spans: [{op: "pageload"|"navigation", name, startMs, durationMs}]} → {sent}
// diagnostics.sendFeedback {message, email?, screenshot?} → null
//
// None needs a login: the page logs before anyone is logged in. Whatever the page
// sends is scrubbed by the reporting client before it leaves the machine; the log
// file keeps it as written, like the core's own records.
#include <memory>

#include "platform/desktop.hpp"
#include "platform/error_reporting.hpp"
#include "runtime/command_table.hpp"

namespace caravell::diagnostics {

inline constexpr std::size_t kMaxRecordsPerCall = 100;
// Across calls: what a page in a render loop can put into the log each second.
inline constexpr std::size_t kPageRecordsPerSecond = 100;
inline constexpr std::size_t kMaxSpansPerCall = 20;
inline constexpr std::size_t kPageSpansPerSecond = 20;
inline constexpr std::size_t kMaxPageMessageLength = 8'000;
inline constexpr std::size_t kMaxFeedbackLength = 5'000;

struct DiagnosticsDeps {
  std::shared_ptr<ErrorReportingClient> reporting;  // empty: no reports, no traces, no feedback
  std::shared_ptr<WindowControl> window;
  double sampleRate = 0;
};

void registerDiagnosticsCommands(CommandTable& table, DiagnosticsDeps deps);

}  // namespace caravell::diagnostics
