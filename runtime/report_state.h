// What the latest report was about and the status the program ends with.
// Failures write it, the orderly end reads it.
#pragma once

#include <cstdint>

#include "errors/run_error.h"

namespace kolvex {

enum class PendingReportKind : std::uint8_t { None, Failure, Break };

struct PendingReport {
  PendingReportKind kind = PendingReportKind::None;
  RunError error;  // meaningful for a failure only
};

struct ReportState {
  // Set just before the driver's first statement: failures before it take
  // the short form.
  bool programRunning = false;
  PendingReport pendingReport;
  std::uint8_t exitStatus = 0;
  // Standard input is not the console: no key prompt after a report.
  bool inputRedirected = false;
};

ReportState& reportState();

}  // namespace kolvex
