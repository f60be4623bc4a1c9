/*
 * Answers for steps that have no body yet, logging a step's name once through a flag that the
 * caller keeps.
 */
#include "runtime/blocks/StepPlaceholder.h"

#include "engine/Log.h"
#include "runtime/BlockValue.h"

namespace runtime {

BlockValue* stepNotImplemented(const char* stepName, bool& logged, bool reporter) {
    if (!logged) {
        logged = true;
        engine::log("not implemented: %s", stepName);
    }
    return reporter ? BlockValue::getNil() : nullptr;
}

}  // namespace runtime
