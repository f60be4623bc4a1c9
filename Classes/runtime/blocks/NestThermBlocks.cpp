// Block functions of the category "hardware-nesttherm". No thermostat is
// ever connected: the commands finish at once without reading their
// sockets, and the temperature is the thermostat's default.
#include "runtime/blocks/NestThermBlocks.h"

#include "runtime/BlockValue.h"

namespace runtime {

BlockValue* blockNestThermMode(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockNestThermScale(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockNestThermTemp(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockNestThermTempHi(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockNestThermTempLow(Script*, const StepArgs&) { return nullptr; }

BlockValue* valueNestThermTemp(Script*, const StepArgs&) { return BlockValue::createDouble(72); }

}  // namespace runtime
