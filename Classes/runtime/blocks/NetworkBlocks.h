#pragma once
// Block functions of the category the device key-value store and web requests (rows without a category).

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockNetworkSaveValue(Script* script, const StepArgs& args);
BlockValue* blockNetworkLoadValue(Script* script, const StepArgs& args);
BlockValue* blockNetworkAPI(Script* script, const StepArgs& args);
BlockValue* valueNetworkParse(Script* script, const StepArgs& args);
BlockValue* valueNetworkResult(Script* script, const StepArgs& args);

}  // namespace runtime
