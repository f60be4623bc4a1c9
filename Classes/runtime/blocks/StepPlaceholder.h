#pragma once
// Placeholder bodies for rows whose block function is not built yet. The
// owner of a category file replaces a placeholder line by the real function;
// the step table refers to the function by name and needs no change.

#include "runtime/StepTable.h"

namespace runtime {

// Logs "not implemented: %s" the first time (per row) and answers none for a
// command or hat (finished) and the shared nil for a reporter.
BlockValue* stepNotImplemented(const char* stepName, bool& logged, bool reporter);

}  // namespace runtime

#define QUIBLY_STEP_NOT_IMPLEMENTED(name)                           \
    BlockValue* name(Script*, const StepArgs&) {                    \
        static bool s_logged = false;                               \
        return ::runtime::stepNotImplemented(#name, s_logged, false); \
    }

#define QUIBLY_REPORTER_NOT_IMPLEMENTED(name)                      \
    BlockValue* name(Script*, const StepArgs&) {                   \
        static bool s_logged = false;                              \
        return ::runtime::stepNotImplemented(#name, s_logged, true); \
    }
