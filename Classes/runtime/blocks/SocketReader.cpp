/*
 * Evaluates a non-literal socket for operand(), passing on peeked so that a table's own value is
 * never overwritten.
 */
#include "runtime/blocks/SocketReader.h"

namespace runtime {

SocketReader::SocketValue SocketReader::readSocket(Script* script, Label* socket) {
    bool peeked = false;
    BlockValue* value = _readOperand(script, socket, peeked);
    return SocketValue{value, peeked};
}

}  // namespace runtime
