// Block functions of the category "scriptvar": script-local variables.
#include "runtime/blocks/ScriptVarBlocks.h"

#include "runtime/BlockValue.h"
#include "runtime/Script.h"

namespace runtime {

BlockValue* blockControlScriptVar(Script* script, const StepArgs& args) {
    // The dictionary is made on the script's first run of this block; later runs add to the same
    // one.
    if (!script->getScriptVars()) script->setScriptVars(engine::Dictionary::create());
    engine::Dictionary* vars = script->getScriptVars();
    for (std::size_t i = 0; i < args.size(); ++i) {
        Label* socket = args[i];
        if (!socket) continue;
        // A label socket is itself the name; another socket holds the name as its value.
        const std::string& name = socket->getBlockType() == Block::BLOCK_TYPE_LABEL ? socket->getName()
                                                                                    : socket->getValue()->getStdString();
        // Declaring a name again stores fresh empty text.
        vars->setObject(BlockValue::createString(""), name);
    }
    return nullptr;
}

}  // namespace runtime
