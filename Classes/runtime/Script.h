#pragma once
// One executing instance of one script tree: the current block, a stack of
// saved continuations (States), the continuation data of the block being
// run, and the flags the scheduler reads. Loops, branches and procedure calls
// push States on the same script; they never make a new Script.

#include <string>
#include <utility>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Sprite.h"

namespace runtime {

class BlockValue;
class Sprite;

enum ContainerType {
    CONTAINER_NONE = 0,      // body of "if", if-else, "forever if", "do until done"
    CONTAINER_FUNCTION = 1,  // procedure call frame
    CONTAINER_LOOP = 2,      // loop body: popping it ends the turn
};

// A saved continuation. Every reference is owned.
class State : public engine::Ref {
public:
    static State* create() { return engine::make<State>(); }
    bool init() { return true; }

    Sprite* getSprite() const { return m_sprite; }
    ContainerType getContainerType() const { return m_containerType; }
    Block* getNextBlock() const { return m_nextBlock; }
    bool isSkipArgCompute() const { return m_skipArgCompute; }
    engine::Dictionary* getArgs() const { return m_args; }
    engine::Dictionary* getScriptVars() const { return m_scriptVars; }
    engine::Ref* getUserData() const { return m_userData; }

private:
    friend class Script;
    engine::RefPtr<Sprite> m_sprite;
    ContainerType m_containerType = CONTAINER_NONE;
    engine::RefPtr<Block> m_nextBlock;
    bool m_skipArgCompute = false;
    engine::RefPtr<engine::Dictionary> m_args;
    engine::RefPtr<engine::Dictionary> m_scriptVars;
    engine::RefPtr<engine::Ref> m_userData;
};

// A block's continuation data as a plain struct, made by Script::makeData:
//
//     struct Glide : StepData<Glide> { double startTime = 0; ... };
//     auto* glide = script->dataAs<Glide>();
//     if (!glide) glide = script->makeData<Glide>();
template <class T>
class StepData : public engine::Ref {
public:
    static T* create() { return engine::make<T>(); }
    bool init() { return true; }
};

// The parts of a reporter call's frame that the next call at the same depth
// may reuse: its end marker, argument table and script-variable table.
struct ReporterFrame {
    engine::RefPtr<Block> marker;
    engine::RefPtr<engine::Dictionary> arguments;
    engine::RefPtr<engine::Dictionary> scriptVars;
    // The argument table's members in order, valid while its stamp is this.
    std::vector<engine::Dictionary::Handle> argumentPlaces;
    uint64_t argumentStamp = 0;
};

class Script : public engine::Ref {
public:
    static Script* create(Sprite* sprite, Block* top) { return engine::make<Script>(sprite, top); }
    bool init(Sprite* sprite, Block* top);
    ~Script() override;

    // Back to idle at the start block (triggered, collidedWithName and
    // returnValue are kept).
    void reset();
    // Ends the run where it stands: no block left, the stack emptied.
    void endRun();
    // Whether the run was restarted or ended (reset, endRun) while a step or
    // a reporter call ran on the script: a message it sent itself, a full
    // stop, its clone deleted, inside its own step. What the step still did
    // to the script afterwards is undone when it returns, no reporter
    // procedure starts meanwhile, and a script restarted so begins again at
    // its next turn. Cleared when the outermost of them ends.
    bool isCutShort() const { return (m_activations & CUT_SHORT) != 0; }
    // A reporter call brackets its run with these, as a step is bracketed.
    void enterActivation() { ++m_activations; }
    void leaveActivation() {
        if (--m_activations == CUT_SHORT) m_activations = 0;
    }
    // Runs the current block once; answers whether a block is left to run.
    bool invokeStep();
    // A literal's normalised value, or the result of a reporter's step.
    BlockValue* evaluateExpression(Label* socket) {
        if (socket && socket->getBlockType() == Block::BLOCK_TYPE_LITERAL) return socket->getNativeValue();
        return evaluateReporter(socket);
    }
    bool pauseForDebugger();

    // The block a (re)start begins at: the top block when it is a hat, else
    // the block after it.
    Block* getStartBlock() const;

    // Stack of continuations.
    void pushState(Block* next, engine::Ref* userData, ContainerType type, bool skipArgCompute);
    // A loop pass: pushes the running loop block, to be entered again with
    // the script's data (both move into the State), and runs the body next.
    void enterLoop(Block* body, bool skipArgCompute);
    // Pops the top State, restoring sprite, currentBlock (its nextBlock),
    // skipArgCompute, fnArgs, scriptVars and data (its userData). Answers the
    // popped State's container type (CONTAINER_NONE on an empty stack).
    ContainerType popState();
    State* peekState() const { return m_depth ? m_stack[m_depth - 1].get() : nullptr; }
    void emptyStack();
    // The State at depth i, 0 the outermost (i below getStackSize()).
    State* getStateAt(std::size_t i) const { return m_stack[i].get(); }
    std::size_t getStackSize() const { return m_depth; }
    // Four spaces per stack entry, for diagnostics.
    std::string _spaces() const { return std::string(m_depth * 4, ' '); }
    std::string getIndent() const { return _spaces(); }

    Block* getCurrentBlock() const { return m_currentBlock; }
    void setCurrentBlock(Block* block) { m_currentBlock = block; }
    Block* getExecutedBlock() const { return m_executedBlock; }
    Block* getScriptBlock() const { return m_scriptBlock; }
    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);
    Sprite* getHomeSprite() const { return m_homeSprite; }

    // The continuation data of the running block (see StepData): what a
    // step keeps there between its calls, dropped when the block finishes.
    engine::Ref* getData() const { return m_data; }
    void setData(engine::Ref* data) { m_data = data; }
    bool hasData() const { return m_data.get() != nullptr; }
    // The data as the type the block keeps there; none while it keeps none.
    // The checked build asserts that the data is of that type.
    template <class T>
    T* dataAs() const {
#ifdef QUIBLY_CHECKED
        ENGINE_ASSERT(!m_data || dynamic_cast<T*>(m_data.get()), "continuation data of another type");
#endif
        return static_cast<T*>(m_data.get());
    }
    // Makes the block's data, T::create(args...), and answers it.
    template <class T, class... Args>
    T* makeData(Args&&... args) {
        T* data = T::create(std::forward<Args>(args)...);
        m_data = data;
        return data;
    }
    bool isSkipArgCompute() const { return m_skipArgCompute; }
    void setSkipArgCompute(bool b) { m_skipArgCompute = b; }
    bool isYield() const { return m_yield; }
    void setYield(bool b) { m_yield = b; }
    bool isRunning() const { return m_running; }
    void setRunning(bool b) { m_running = b; }
    bool isRequestBlocking() const { return m_requestBlocking; }
    void setRequestBlocking(bool b) { m_requestBlocking = b; }
    bool isTriggered() const { return m_triggered; }
    void setTriggered(bool b) { m_triggered = b; }
    bool isDrawEvent() const { return m_drawEvent; }
    void setDrawEvent(bool b) { m_drawEvent = b; }

    engine::Dictionary* getFnArgs() const { return m_fnArgs; }
    void setFnArgs(engine::Dictionary* args) { m_fnArgs = args; }
    engine::Dictionary* getScriptVars() const { return m_scriptVars; }
    void setScriptVars(engine::Dictionary* vars) { m_scriptVars = vars; }
    BlockValue* getReturnValue() const { return m_returnValue; }
    void setReturnValue(BlockValue* value) { m_returnValue = value; }
    void setReturnValue(engine::RefPtr<BlockValue>&& value) { m_returnValue = std::move(value); }
    // The return value, handed over: none is left here.
    engine::RefPtr<BlockValue> takeReturnValue() { return std::move(m_returnValue); }

    unsigned getPauseDeadline() const { return m_pauseDeadline; }

    // Reporter calls nested in this script: how many are running, and the
    // frame kept for each depth (grown on demand; see FunctionBlocks.cpp).
    std::size_t getReporterDepth() const { return m_reporterDepth; }
    void setReporterDepth(std::size_t depth) { m_reporterDepth = depth; }
    ReporterFrame& reporterFrameAt(std::size_t depth) {
        if (depth >= m_reporterFrames.size()) m_reporterFrames.resize(depth + 1);
        return m_reporterFrames[depth];
    }
    // pushState(end, nullptr, CONTAINER_FUNCTION, false), then the callee's
    // actor and tables put in force. The State takes the caller's by a swap
    // and gives back what it held: the tables of the call last popped at
    // this depth, which a reused frame's are, so a call of the same kind
    // costs no retain or release of them.
    void pushCallFrame(Block* end, Sprite* actor, engine::Dictionary* args, engine::Dictionary* vars);

    const std::string& getBlockName() const { return *m_blockName; }
    void setBlockName(const std::string& name) {
        m_ownBlockName = name;
        m_blockName = &m_ownBlockName;
    }
    const std::string& getReceivedValue() const { return m_receivedValue; }
    void setReceivedValue(const char* value) { m_receivedValue.assign(value ? value : ""); }
    void setReceivedValue(const std::string& value) { m_receivedValue = value; }
    const std::string& getMessageSource() const { return m_messageSource; }
    void setMessageSource(const std::string& source) { m_messageSource = source; }
    const std::string& getLastClonedActor() const { return m_lastClonedActor; }
    void setLastClonedActor(const char* name) { m_lastClonedActor.assign(name ? name : ""); }
    void setLastClonedActor(const std::string& name) { m_lastClonedActor = name; }
    const std::string& getCollidedWithName() const { return m_collidedWithName; }
    void setCollidedWithName(const std::string& name) { m_collidedWithName = name; }
    const std::string& getDialogResponse() const { return m_dialogResponse; }
    void setDialogResponse(const char* response) { m_dialogResponse.assign(response ? response : ""); }
    void setDialogResponse(const std::string& response) { m_dialogResponse = response; }

    // Show-execution: the actor being edited has each block paused for the
    // delay (300 ms by default; a negative delay stores 300).
    static void setEditingSprite(Sprite* sprite);
    static Sprite* getEditingSprite();
    static void setShowExecutionDelay(int ms);
    static int getShowExecutionDelay();

private:
    State* nextState();  // the State at the next depth, holding the actor and tables in force
    BlockValue* evaluateReporter(Label* socket);
    bool afterCutShortStep();
    // What every step reads and writes comes first, together in the
    // object's first cache lines: a frame of many scripts steps through
    // all of them in turn.
    bool m_running = false;
    bool m_yield = false;
    bool m_requestBlocking = false;
    bool m_skipArgCompute = false;
    bool m_runEnded = false;  // the last cut was an end, not a restart
    // Steps and reporter calls running on the script, and CUT_SHORT: one
    // word, so that a step costs an increment and a decrement-and-test.
    static constexpr unsigned CUT_SHORT = 1u << 31;
    unsigned m_activations = 0;
    engine::RefPtr<Block> m_currentBlock;
    engine::RefPtr<Sprite> m_sprite;
    engine::RefPtr<engine::Dictionary> m_fnArgs;
    engine::RefPtr<engine::Dictionary> m_scriptVars;
    engine::RefPtr<engine::Ref> m_data;
    // The States in force are the first m_depth; those above were popped and
    // are kept for reuse by the next push at their depth (a loop pass pops
    // and pushes one every time).
    std::size_t m_depth = 0;
    std::vector<engine::RefPtr<State>> m_stack;
    Block* m_executedBlock = nullptr;  // diagnostic; not owned
    // The name of the reporter being evaluated: that label's own name while it
    // runs (no copy per evaluation), else m_ownBlockName.
    const std::string* m_blockName = &m_ownBlockName;
    std::string m_ownBlockName;

    bool m_triggered = false;
    bool m_drawEvent = false;
    unsigned m_pauseDeadline = 0;
    std::size_t m_reporterDepth = 0;
    std::vector<ReporterFrame> m_reporterFrames;
    engine::RefPtr<Sprite> m_homeSprite;
    engine::RefPtr<Block> m_scriptBlock;
    engine::RefPtr<BlockValue> m_returnValue;
    std::string m_receivedValue;
    std::string m_messageSource;
    std::string m_lastClonedActor;
    std::string m_collidedWithName;
    std::string m_dialogResponse;
};

}  // namespace runtime
