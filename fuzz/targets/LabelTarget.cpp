// The label template language, as a project hands it: the "labelText" of a
// nested block becomes the template of a "nop" wrapper label, and any text
// may name a step.
#include <algorithm>
#include <cstring>
#include <string>

#include "FuzzTargets.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/StepTable.h"

namespace quibly_fuzz {

using runtime::Block;
using runtime::Label;

namespace {

void checkSockets(Label* label, std::size_t markers) {
    FUZZ_CHECK(label->getNumSockets() >= 0 && std::size_t(label->getNumSockets()) <= markers,
               "a template makes at most one socket per marker");
    for (int i = 0; i < label->getNumSockets(); ++i) {
        Label* socket = label->getSocketAt(i);
        FUZZ_CHECK(socket != nullptr && socket->getBlockType() == Block::BLOCK_TYPE_LITERAL, "sockets are literals");
        FUZZ_CHECK(socket->getValue() != nullptr, "a literal holds a value");
        (void)socket->getNativeValue();
    }
}

}  // namespace

void fuzzLabel(const uint8_t* data, std::size_t size) {
    // Templates are C strings in the table and the project reader alike.
    const std::string text(reinterpret_cast<const char*>(data), ::strnlen(reinterpret_cast<const char*>(data), size));
    const std::size_t markers = std::count(text.begin(), text.end(), '{');

    Label* wrapper = Label::create("nop", "wrapper", text.c_str());
    FUZZ_CHECK(wrapper != nullptr, "a wrapper label is always made");
    FUZZ_CHECK(wrapper->getLabelText() == text, "a wrapper keeps its template");
    checkSockets(wrapper, markers);
    auto* copy = static_cast<Label*>(wrapper->clone());
    FUZZ_CHECK(copy->getNumSockets() == wrapper->getNumSockets(), "a clone has the sockets of its original");

    // A template without sockets leaves the sockets a label has.
    Label* label = Label::create();
    label->setNumSockets(2);
    label->parseLabel(text.c_str());
    checkSockets(label, std::max<std::size_t>(markers, 2));
    label->addSocketAt(0);
    label->removeSocketAt(label->getNumSockets() - 1);

    // The same text as a step name: unknown names make blocks without a row.
    if (Block* block = Block::create(text.c_str())) (void)block->clone();
    if (Label* named = Label::create(text.c_str())) (void)named->clone();
}

}  // namespace quibly_fuzz
