#pragma once
// How a step reads its sockets. A reader gives each socket as
// script->evaluateExpression(args[i]) would, converted as asked, and takes
// the interpreter's shortcuts underneath: a number, an integer or a text is
// converted at once, so a variable or a parameter is read where it is held
// (no value is made or kept for it), and a reporter's number result may be
// written into a value that one of its own operands made and nothing else
// holds, instead of a new one.
//
//     BlockValue* blockMotionGoTo(Script* script, const StepArgs& args) {
//         SocketReader read(script, args);
//         double x = read.number(0);
//         double y = read.number(1);
//         ...
//
// Each read runs the socket's reporters (which may run procedures), so read
// the sockets in the order the row's behaviour asks for, and read the
// block's own name (Script::getBlockName) before any socket. A continuing
// step (skipArgCompute) has no sockets: every read gives nil's conversion.

#include <cstddef>
#include <string>

#include "engine/Ref.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/StepTable.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

// A value that a nested reporter of the running step has just made and that
// only the autorelease pool holds: nothing else can see it, so a reporter
// may write its number result into it instead of making one more value. a
// first, then b.
inline BlockValue* _reusableOperand(BlockValue* a, BlockValue* b) {
    for (BlockValue* v : {a, b}) {
        if (!v || v->getReferenceCount() != 1 || !v->isNumber() || v->isSharedConstant()) continue;
        if (engine::AutoreleasePool::current().holdsRecent(v)) return v;
    }
    return nullptr;
}

class SocketReader {
public:
    SocketReader(Script* script, const StepArgs& args) : m_script(script), m_args(args) {}

    std::size_t size() const { return m_args.size(); }
    bool empty() const { return m_args.empty(); }
    // The socket itself (none past the end), for a row that walks a tree.
    Label* socket(std::size_t i) const { return m_args[i]; }

    double number(std::size_t i) { return operand(i)->getDouble(); }
    int integer(std::size_t i) { return operand(i)->getInteger(); }
    std::string text(std::size_t i) { return operand(i)->getStdString(); }
    // Conditions are mostly comparisons, whose values are the shared truths:
    // evaluated as they are.
    bool boolean(std::size_t i) { return m_script->evaluateExpression(m_args[i])->getBoolean(); }
    // The socket's value itself (a list, an object, a value to store), kept
    // until the end of the frame.
    BlockValue* value(std::size_t i) { return m_script->evaluateExpression(m_args[i]); }
    // The name of the variable the socket names: a variable, parameter or
    // script-variable reporter's own name (with acceptList, a list
    // reporter's too), else the socket's text.
    std::string variableName(std::size_t i, bool acceptList = false) {
        std::string scratch;
        return _variableNameRef(m_script, m_args[i], acceptList, scratch);
    }

    // A reporter's result: into an operand value that number() or integer()
    // read, when nothing but this step holds it, else a new value.
    BlockValue* numberResult(double d) {
        BlockValue* into = _reusableOperand(m_made[0], m_made[1]);
        return into ? (into->setDouble(d), into) : BlockValue::createDouble(d);
    }
    BlockValue* integerResult(int n) {
        BlockValue* into = _reusableOperand(m_made[0], m_made[1]);
        return into ? (into->setInteger(n), into) : BlockValue::createInteger(n);
    }

private:
    // A reporter socket's value as _readOperand reads it. Out of line: the
    // literals that most sockets hold are read inline without it.
    struct SocketValue {
        BlockValue* value;
        bool peeked;  // its table's: good until anything else runs
    };
    static SocketValue readSocket(Script* script, Label* socket);

    // Good until anything else runs: converted by the caller at once. A
    // peeked value is its table's and is never written into.
    BlockValue* operand(std::size_t i) {
        Label* socket = m_args[i];
        // A literal's value is its label's, never one to write into.
        if (socket && socket->getBlockType() == Block::BLOCK_TYPE_LITERAL) return socket->getNativeValue();
        SocketValue read = readSocket(m_script, socket);
        BlockValue* value = read.value;
        if (!read.peeked) {
            if (!m_made[0]) {
                m_made[0] = value;
            } else if (!m_made[1]) {
                m_made[1] = value;
            }
        }
        return value;
    }

    Script* m_script;
    const StepArgs& m_args;
    // The first two values read that a socket made. Nothing here needs
    // destroying: a reader costs nothing where it reads nothing.
    BlockValue* m_made[2] = {nullptr, nullptr};
};

}  // namespace runtime
