// Block functions of the category "hardware-nestsmoke". No detector is ever
// connected: every level reads "ok".
#include "runtime/blocks/NestSmokeBlocks.h"

#include "runtime/BlockValue.h"

namespace runtime {

BlockValue* valueNestSmokeBattery(Script*, const StepArgs&) { return BlockValue::createString("ok"); }
BlockValue* valueNestSmokeCO(Script*, const StepArgs&) { return BlockValue::createString("ok"); }
BlockValue* valueNestSmokeSmoke(Script*, const StepArgs&) { return BlockValue::createString("ok"); }

}  // namespace runtime
