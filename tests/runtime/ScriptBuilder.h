#pragma once
// Builds block scripts in memory for tests, and runs the runtime frame by
// frame on the virtual clock.
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Ref.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/RuntimeFrames.h"
#include "runtime/RuntimeListener.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"

namespace quibly_test {

// A literal socket.
inline runtime::Label* lit(const char* text) {
    return runtime::Label::create(runtime::BlockValue::createString(text));
}
inline runtime::Label* lit(runtime::BlockValue* value) { return runtime::Label::create(value); }

inline void setSockets(runtime::Label* label, const std::vector<runtime::Label*>& sockets) {
    if (sockets.empty()) return;
    label->setNumSockets(static_cast<int>(sockets.size()));
    for (std::size_t i = 0; i < sockets.size(); ++i) label->setSocketAt(static_cast<int>(i), sockets[i]);
}

// A reporter socket; given sockets replace the template's.
inline runtime::Label* rep(const char* step, const std::vector<runtime::Label*>& sockets = {},
                           const char* name = nullptr) {
    runtime::Label* label = runtime::Label::create(step);
    setSockets(label, sockets);
    if (name) label->setName(name);
    return label;
}

// A command or hat; given sockets replace the template's.
inline runtime::Block* blk(const char* step, const std::vector<runtime::Label*>& sockets = {},
                           const char* name = nullptr) {
    runtime::Block* block = runtime::Block::create(step);
    if (block->getLabel()) setSockets(block->getLabel(), sockets);
    if (name) block->setName(name);
    return block;
}

// Links the blocks into a stack; answers the first.
inline runtime::Block* stack(const std::vector<runtime::Block*>& blocks) {
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i]->setNext(blocks[i + 1]);
    return blocks.empty() ? nullptr : blocks.front();
}

// Gives a C-shaped block a body.
inline runtime::Block* withBody(runtime::Block* block, const std::vector<runtime::Block*>& body, int container = 0) {
    block->setContainerAt(container, stack(body));
    return block;
}

// An actor with these scripts, added to the runtime and registered.
inline runtime::Sprite* actor(const char* name, const std::vector<runtime::Block*>& tops) {
    runtime::Sprite* sprite = runtime::Sprite::create();
    sprite->setLabel(name);
    for (runtime::Block* top : tops) sprite->getScripts()->addObject(top);
    runtime::Runtime::sharedInstance()->addSprite(sprite);
    runtime::Runtime::sharedInstance()->registerScripts(sprite);
    return sprite;
}

// Engine frames, through the director: the runtime's frame runs, the pool
// drains, then the clock moves on.
inline void frames(int n = 1) { runtimeFrames(n); }

// Records the runtime's events.
struct EventRecorder : runtime::RuntimeListener {
    std::vector<std::string> events;
    std::vector<const char*> pointers;
    void runtimeEvent(const char* event, const char* subject, const char* detail) override {
        pointers.push_back(event);
        std::string line = event;
        if (subject) line += std::string(" ") + subject;
        if (detail) line += std::string(" ") + detail;
        events.push_back(line);
    }
};

}  // namespace quibly_test

namespace quibly_test {

// A reporter socket bound to a test's own step function (for arithmetic and
// conditions a test needs that no block of the table under test provides).
class TestReporter : public runtime::Label {
public:
    static runtime::Label* make(runtime::StepFunction step, const std::vector<runtime::Label*>& sockets = {}) {
        TestReporter* label = engine::make<TestReporter>();
        label->m_stepFunction = step;
        setSockets(label, sockets);
        return label;
    }
};

// One turn of a script, as the runner gives it: steps until it yields.
inline void turn(runtime::Script* script) {
    script->setYield(false);
    while ((!script->isYield() || script->isRequestBlocking()) && script->isRunning()) {
        if (!script->invokeStep()) break;
    }
}

}  // namespace quibly_test
