#include "runtime/Script.h"

#include <cstdint>
#include <utility>

#include "runtime/Utils.h"

namespace runtime {

namespace {
Sprite* s_editingSprite = nullptr;  // not owned: the editor clears it before the actor goes
int s_showExecutionDelay = 300;
}  // namespace

bool Script::init(Sprite* sprite, Block* top) {
    m_sprite = sprite;
    m_homeSprite = sprite;
    m_scriptBlock = top;
    m_currentBlock = getStartBlock();
    m_fnArgs = engine::Dictionary::create();
    m_scriptVars = engine::Dictionary::create();
    return true;
}

Script::~Script() = default;

Block* Script::getStartBlock() const {
    Block* top = m_scriptBlock;
    if (!top) return nullptr;
    return top->isHat() ? top : top->getNext();
}

void Script::setSprite(Sprite* sprite) { m_sprite = sprite; }

void Script::reset() {
    if (m_activations) m_activations |= CUT_SHORT;
    m_runEnded = false;
    m_sprite = m_homeSprite;
    emptyStack();
    if (m_fnArgs) m_fnArgs->removeAllObjects(); else m_fnArgs = engine::Dictionary::create();
    if (m_scriptVars) m_scriptVars->removeAllObjects(); else m_scriptVars = engine::Dictionary::create();
    m_data = nullptr;
    m_dialogResponse.clear();
    m_ownBlockName.clear();
    m_blockName = &m_ownBlockName;
    m_receivedValue.clear();
    m_messageSource.clear();
    m_lastClonedActor.clear();
    m_currentBlock = getStartBlock();
    m_executedBlock = nullptr;
    m_running = false;
    m_yield = false;
    m_requestBlocking = false;
    m_drawEvent = false;
    m_pauseDeadline = 0;
}

State* Script::nextState() {
    if (m_depth == m_stack.size()) m_stack.emplace_back(State::create());
    State* state = m_stack[m_depth++].get();
    // A reused State often still holds the actor and tables in force (see
    // popState); keeping them saves a retain and a release per loop pass.
    if (state->m_sprite.get() != m_sprite.get()) state->m_sprite = m_sprite;
    if (state->m_args.get() != m_fnArgs.get()) state->m_args = m_fnArgs;
    if (state->m_scriptVars.get() != m_scriptVars.get()) state->m_scriptVars = m_scriptVars;
    return state;
}

void Script::pushState(Block* next, engine::Ref* userData, ContainerType type, bool skipArgCompute) {
    State* state = nextState();
    state->m_containerType = type;
    state->m_nextBlock = next;
    state->m_skipArgCompute = skipArgCompute;
    state->m_userData = userData;
}

void Script::enterLoop(Block* body, bool skipArgCompute) {
    State* state = nextState();
    state->m_containerType = CONTAINER_LOOP;
    state->m_nextBlock = std::move(m_currentBlock);
    state->m_skipArgCompute = skipArgCompute;
    state->m_userData = std::move(m_data);
    m_currentBlock = body;
    m_skipArgCompute = false;
}

ContainerType Script::popState() {
    if (m_depth == 0) return CONTAINER_NONE;
    State* state = m_stack[--m_depth].get();
    // Swapped, not moved: the State keeps what was in force until it is
    // reused, which in a loop is the same actor and tables again.
    m_sprite.swap(state->m_sprite);
    m_fnArgs.swap(state->m_args);
    m_scriptVars.swap(state->m_scriptVars);
    m_currentBlock = std::move(state->m_nextBlock);
    m_skipArgCompute = state->m_skipArgCompute;
    m_data = std::move(state->m_userData);
    return state->m_containerType;
}

void Script::pushCallFrame(Block* end, Sprite* actor, engine::Dictionary* args, engine::Dictionary* vars) {
    if (m_depth == m_stack.size()) m_stack.emplace_back(State::create());
    State* state = m_stack[m_depth++].get();
    m_sprite.swap(state->m_sprite);
    m_fnArgs.swap(state->m_args);
    m_scriptVars.swap(state->m_scriptVars);
    if (m_sprite.get() != actor) m_sprite = actor;
    if (m_fnArgs.get() != args) m_fnArgs = args;
    if (m_scriptVars.get() != vars) m_scriptVars = vars;
    state->m_containerType = CONTAINER_FUNCTION;
    state->m_nextBlock = end;
    state->m_skipArgCompute = false;
    state->m_userData = nullptr;
}

void Script::endRun() {
    if (m_activations) m_activations |= CUT_SHORT;
    m_runEnded = true;
    m_currentBlock = nullptr;
    emptyStack();
}

namespace {
// Popped States kept for reuse beyond this many go when the stack is
// emptied: a deep recursion must not keep its States for good.
constexpr std::size_t SPARE_STATES = 1024;
}  // namespace

void Script::emptyStack() {
    while (m_depth > 0) {
        State* state = m_stack[--m_depth].get();
        state->m_sprite = nullptr;
        state->m_nextBlock = nullptr;
        state->m_args = nullptr;
        state->m_scriptVars = nullptr;
        state->m_userData = nullptr;
    }
    if (m_stack.size() > SPARE_STATES) m_stack.resize(SPARE_STATES);
}

bool Script::invokeStep() {
    if (pauseForDebugger()) {
        m_yield = true;
        return true;
    }
    Block* block = m_currentBlock;
    if (!block) return false;

    Block* argLabel = block->getBlockType() != Block::BLOCK_TYPE_BLOCK ? block : block->getLabel();
    StepArgs args;
    if (!m_skipArgCompute && argLabel) args = argLabel->socketArgs();

    StepFunction step = block->getScriptFunc();
    if (!step) {
        // A block this player does not know (a newer project): skip it, but
        // unwind as after any finished block, so that one at the end of a
        // loop body or branch does not end its script.
        m_yield = true;
        m_currentBlock = block->getNext();
    } else {
        m_executedBlock = block;
    }
    // A reporter in a command's place (a damaged project) answers a value,
    // which from a command would mean "call me again": it has finished, or
    // its script would step it without end inside one turn.
    const StepInfo* row = block->getStepInfo();  // rows are static: good after the step
    if (step) {
        ++m_activations;
        BlockValue* result = step(this, args);
        if (--m_activations != 0 && isCutShort()) return afterCutShortStep();
        if (!result || row->isReporter()) {
            m_skipArgCompute = false;
            m_data = nullptr;
            if (m_currentBlock) m_currentBlock = m_currentBlock->getNext();
        }
    }
    while (!m_currentBlock && m_running && m_depth > 0) {
        ContainerType type = popState();
        if (type == CONTAINER_LOOP) {
            m_yield = true;
        } else if (type == CONTAINER_FUNCTION && m_data) {
            m_data = nullptr;
        }
    }
    if (!m_currentBlock) {
        m_running = false;
        return false;
    }
    return true;
}

// The step restarted or ended the script (see isCutShort) and may have gone
// on meanwhile (a procedure call pushes its frame after its arguments): the
// script is put back as the restart or the end left it, and its turn is over.
bool Script::afterCutShortStep() {
    emptyStack();
    m_sprite = m_homeSprite;
    if (m_fnArgs) m_fnArgs->removeAllObjects();
    if (m_scriptVars) m_scriptVars->removeAllObjects();
    m_data = nullptr;
    m_skipArgCompute = false;
    m_requestBlocking = false;
    m_yield = true;
    if (m_activations != CUT_SHORT) {
        // A step of a reporter's body: no block is left, so that the calls
        // around it end at once; the outermost step puts the script back.
        m_currentBlock = nullptr;
        return false;
    }
    m_activations = 0;
    m_currentBlock = m_runEnded ? nullptr : getStartBlock();
    if (!m_currentBlock) {
        m_running = false;
        return false;
    }
    return true;
}

BlockValue* Script::evaluateReporter(Label* socket) {
    if (!socket) return BlockValue::getNil();
    if (socket->getBlockType() != Block::BLOCK_TYPE_LABEL) return socket->getNativeValue();
    StepFunction step = socket->getScriptFunc();
    if (!step) return BlockValue::getNil();

    StepArgs args = socket->socketArgs();
    engine::RefPtr<Block> previous = std::move(m_currentBlock);
    m_currentBlock = socket;  // keeps the label, and so its name, while it runs
    m_blockName = &socket->getName();
    BlockValue* result = step(this, args);
    m_ownBlockName.clear();
    m_blockName = &m_ownBlockName;
    if (!isCutShort()) m_currentBlock = std::move(previous);  // else as the cut left it
    // A command's step in a socket (a damaged project) finishes with none;
    // every reader of a socket expects a value.
    return result ? result : BlockValue::getNil();
}

bool Script::pauseForDebugger() {
    if (!s_editingSprite || m_sprite.get() != s_editingSprite) return false;
    if (!m_currentBlock || m_currentBlock->isUiHidden() || s_showExecutionDelay < 1) return false;
    unsigned now31 = static_cast<unsigned>(static_cast<int64_t>(Utils::now()) & 0x7fffffff);
    if (m_pauseDeadline == 0) {
        m_pauseDeadline = now31 + static_cast<unsigned>(s_showExecutionDelay);
        return true;
    }
    if (now31 <= m_pauseDeadline) return true;
    m_pauseDeadline = 0;
    return false;
}

void Script::setEditingSprite(Sprite* sprite) { s_editingSprite = sprite; }
Sprite* Script::getEditingSprite() { return s_editingSprite; }
void Script::setShowExecutionDelay(int ms) { s_showExecutionDelay = ms < 0 ? 300 : ms; }
int Script::getShowExecutionDelay() { return s_showExecutionDelay; }

}  // namespace runtime
