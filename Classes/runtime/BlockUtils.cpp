/*
 * Lets a step last longer than one call without blocking. The wait helpers act on a call that
 * finds no data on the script: they run the start action and leave a data object there as the mark
 * that the wait is under way. Later calls test that mark, answering BLOCK_WAITING until the wait
 * is over and nullptr once it is. The checked forms ask the device helper first and then pass on
 * to the unchecked ones.
 */
#include "runtime/BlockUtils.h"

#include <algorithm>
#include <cmath>

#include "runtime/BlockValue.h"
#include "runtime/DeviceUIHelper.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/blocks/SocketReader.h"

namespace runtime {

// An object of its own, apart from the shared true and false, so its address tells "call me again"
// from an ordinary true result.
BlockValue* const BlockUtils::BLOCK_WAITING = BlockValue::createSharedConstant(true);

// The device rows' argument helpers read as every row does (SocketReader).
int BlockUtils::evalIntArg(Script* script, const StepArgs& args, int i) {
    return SocketReader(script, args).integer(static_cast<std::size_t>(i));
}

std::string BlockUtils::evalStringArg(Script* script, const StepArgs& args, int i) {
    return SocketReader(script, args).text(static_cast<std::size_t>(i));
}

double BlockUtils::evalDoubleArg(Script* script, const StepArgs& args, int i) {
    return SocketReader(script, args).number(static_cast<std::size_t>(i));
}

bool BlockUtils::evalBoolArg(Script* script, const StepArgs& args, int i) {
    return SocketReader(script, args).boolean(static_cast<std::size_t>(i));
}

// A duration read from a socket can be NaN ("abc") or infinite, and a
// deadline that is never reached would hold its script for ever.
static double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

bool WaitCondition::init(double ms) {
    // Times are in milliseconds: at 5000 a wait of 250 is over from 5250 on. NaN puts the deadline
    // at the present moment, so the first check passes.
    m_deadline = Utils::now() + finiteOrZero(ms);
    return true;
}

bool WaitCondition::isSatisfied() const { return Utils::now() >= m_deadline; }

bool WaitAndSettleCondition::init(double seconds, double settleMs) {
    // With 2 seconds and 1000 to settle, the deadline is 3000 ms away and the settling window
    // opens after 2000.
    m_deadline = Utils::now() + finiteOrZero(seconds) * 1000 + settleMs;
    m_settle = settleMs;
    return true;
}

int WaitAndSettleCondition::getState() {
    double now = Utils::now();
    // The deadline is tested first, so a script that is called late can go from 0 straight to 3
    // without ever seeing 1 or 2.
    if (now >= m_deadline) return 3;
    if (now < m_deadline - m_settle) return 0;
    if (!m_settling) {
        m_settling = true;
        return 1;
    }
    return 2;
}

namespace {

// The mark of a started simple wait.
struct Started : StepData<Started> {};

}  // namespace

BlockValue* simpleBlockWaitUnchecked(Script* script, const StepArgs& args, const std::function<void()>& start,
                                     const std::function<bool()>& isDone) {
    (void)args;
    script->setYield(true);
    // isDone is not asked on the starting call, so even a wait already over takes a second call.
    // Without an isDone that second call ends it.
    if (!script->hasData()) {
        script->makeData<Started>();
        if (start) start();
    } else if (!isDone || isDone()) {
        return nullptr;
    }
    script->setSkipArgCompute(true);
    return BlockUtils::BLOCK_WAITING;
}

static BlockValue* waitOnSocket(Script* script, const StepArgs& args, std::size_t socket,
                                const std::function<void(BlockValue*)>& start,
                                const std::function<double(BlockValue*)>& durationMs,
                                const std::function<void()>& onDone) {
    script->setYield(true);
    if (!script->hasData()) {
        // Evaluated on the starting call alone, so the duration stays fixed while waiting. Data
        // already on the script is taken to be this helper's WaitCondition.
        BlockValue* value = script->evaluateExpression(args[socket]);
        if (start) start(value);
        // Made after start has run, so the time start takes is not counted. Without durationMs the
        // wait is 0 and the next call ends it.
        script->makeData<WaitCondition>(durationMs ? durationMs(value) : 0);
    } else if (script->dataAs<WaitCondition>()->isSatisfied()) {
        if (onDone) onDone();
        return nullptr;
    }
    script->setSkipArgCompute(true);
    return BlockUtils::BLOCK_WAITING;
}

BlockValue* blockWaitUnchecked(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                               const std::function<double(BlockValue*)>& durationMs,
                               const std::function<void()>& onDone) {
    return waitOnSocket(script, args, 0, start, durationMs, onDone);
}

BlockValue* blockWait2Unchecked(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                                const std::function<double(BlockValue*)>& durationMs,
                                const std::function<void()>& onDone) {
    return waitOnSocket(script, args, 1, start, durationMs, onDone);
}

BlockValue* blockWaitAndSettleUnchecked(Script* script, const StepArgs& args, const std::function<void(int)>& command) {
    script->setYield(true);
    if (!script->hasData()) {
        double seconds = script->evaluateExpression(args[0])->getDouble();
        // Written as a negated comparison so that NaN is caught along with 0 and negative numbers.
        // The step then finishes without sending the command or leaving data.
        if (!(seconds > 0) || !std::isfinite(seconds)) return nullptr;
        int speed = 50;
        if (Sprite* actor = script->getSprite()) {
            if (auto* v = actor->getVariables()->get<BlockValue>("hardware_drone_speed")) speed = v->getInteger();
        }
        // The variable may hold any number: 140 becomes 100 and -5 becomes 0. Without a sprite or
        // the variable it stays 50.
        speed = std::max(0, std::min(100, speed));
        if (command) command(speed);
        // A move of 2 seconds holds the script for 3. The settling states 1 and 2 count as still
        // waiting here.
        script->makeData<WaitAndSettleCondition>(seconds, 1000.0);
    } else if (script->dataAs<WaitAndSettleCondition>()->getState() == 3) {
        return nullptr;
    }
    script->setSkipArgCompute(true);
    return BlockUtils::BLOCK_WAITING;
}

// The checked forms are the minidrones' moves; the device helper refuses
// every device, so they finish at once.

BlockValue* simpleBlockWait(Script* script, const StepArgs& args, const std::function<void()>& start,
                            const std::function<bool()>& isDone) {
    if (gMiniDroneHW.unsupported(script)) return nullptr;
    return simpleBlockWaitUnchecked(script, args, start, isDone);
}

BlockValue* blockWait(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                      const std::function<double(BlockValue*)>& durationMs, const std::function<void()>& onDone) {
    if (gMiniDroneHW.unsupported(script)) return nullptr;
    return blockWaitUnchecked(script, args, start, durationMs, onDone);
}

BlockValue* blockWaitAndSettle(Script* script, const StepArgs& args, const std::function<void(int)>& command) {
    if (gMiniDroneHW.unsupported(script)) return nullptr;
    return blockWaitAndSettleUnchecked(script, args, command);
}

}  // namespace runtime
