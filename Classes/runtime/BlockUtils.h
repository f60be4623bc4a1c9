#pragma once
// Helpers for step functions: the "still waiting" sentinel, argument
// evaluation, the waiting objects kept as a script's data, and the waiting
// protocol of blocks that last longer than one step.

#include <functional>
#include <string>

#include "engine/Ref.h"
#include "runtime/StepTable.h"

namespace runtime {

class BlockValue;
class Script;

class BlockUtils {
public:
    // A unique boolean-true value: a step returns it to say it has not
    // finished and wants to be called again.
    static BlockValue* const BLOCK_WAITING;

    explicit BlockUtils(std::string deviceName) : m_deviceName(std::move(deviceName)) {}
    const std::string& getDeviceName() const { return m_deviceName; }
    // No device is ever connected here.
    bool unsupported(Script* script) const { (void)script; return true; }

    static int evalIntArg(Script* script, const StepArgs& args, int i);
    static std::string evalStringArg(Script* script, const StepArgs& args, int i);
    static double evalDoubleArg(Script* script, const StepArgs& args, int i);
    static bool evalBoolArg(Script* script, const StepArgs& args, int i);

private:
    std::string m_deviceName;
};

// Satisfied once Utils::now() reaches the deadline (a duration that is NaN
// or infinite counts as 0).
class WaitCondition : public engine::Ref {
public:
    static WaitCondition* create(double ms) { return engine::make<WaitCondition>(ms); }
    bool init(double ms);
    bool isSatisfied() const;
    double getDeadline() const { return m_deadline; }

private:
    double m_deadline = 0;
};

// A move that runs until its deadline and then settles: getState() answers 0
// while moving, 1 the first time it is asked inside the settling window, 2
// later inside it, and 3 once the deadline has passed.
class WaitAndSettleCondition : public engine::Ref {
public:
    static WaitAndSettleCondition* create(double seconds, double settleMs) {
        return engine::make<WaitAndSettleCondition>(seconds, settleMs);
    }
    bool init(double seconds, double settleMs);
    int getState();

private:
    double m_deadline = 0;
    double m_settle = 0;
    bool m_settling = false;
};

// The waiting protocol (each returns the step result to hand back).
BlockValue* simpleBlockWaitUnchecked(Script* script, const StepArgs& args, const std::function<void()>& start,
                                     const std::function<bool()>& isDone);
BlockValue* blockWaitUnchecked(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                               const std::function<double(BlockValue*)>& durationMs,
                               const std::function<void()>& onDone = nullptr);
BlockValue* blockWait2Unchecked(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                                const std::function<double(BlockValue*)>& durationMs,
                                const std::function<void()>& onDone = nullptr);
BlockValue* blockWaitAndSettleUnchecked(Script* script, const StepArgs& args, const std::function<void(int)>& command);

// The same after the minidrones' device check (gMiniDroneHW), which always
// refuses here: finished.
BlockValue* simpleBlockWait(Script* script, const StepArgs& args, const std::function<void()>& start,
                            const std::function<bool()>& isDone);
BlockValue* blockWait(Script* script, const StepArgs& args, const std::function<void(BlockValue*)>& start,
                      const std::function<double(BlockValue*)>& durationMs, const std::function<void()>& onDone = nullptr);
BlockValue* blockWaitAndSettle(Script* script, const StepArgs& args, const std::function<void(int)>& command);

}  // namespace runtime
