#include "runtime/statement_check.h"

namespace kolvex {
namespace {
StatementPoint latestPoint;
}  // namespace

void statementCheck(StatementPoint point) { latestPoint = point; }

StatementPoint currentStatementPoint() { return latestPoint; }

}  // namespace kolvex
