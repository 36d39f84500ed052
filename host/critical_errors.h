// DOS's critical-error hook (INT 24h), which KOLVEX answers itself:
// a drive not ready, a write-protected disk or a printer out of paper
// becomes the run error of the failing call, never an "Abort, Retry,
// Fail?" prompt. Start-up takes it before the first file is opened; the
// end gives it back on every way out, after the last file is closed.
//
// The hosts with long names have no such hook: their calls give device
// failures back as ordinary error codes, so taking and giving back do
// nothing there.
#pragma once

namespace kolvex {

void takeCriticalErrors();
void giveCriticalErrorsBack();

}  // namespace kolvex
