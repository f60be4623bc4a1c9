#pragma once
// The body of the placeholders that a row list makes for its TODO rows (see
// BlockRows.h).

#include "runtime/StepTable.h"

namespace runtime {

// Logs "not implemented: %s" the first time (per row) and answers none for a
// command or hat (finished) and the shared nil for a reporter.
BlockValue* stepNotImplemented(const char* stepName, bool& logged, bool reporter);

}  // namespace runtime
