#pragma once
// A timed change of one actor that runs beside the scripts: a move along a
// line or a Bézier curve, a turn, a change of size or of an effect, or a
// cycle through a group of costumes (or a skeleton character's animation).
// The actor keeps its animations (Sprite::addAnimation) and steps them once
// a frame (Sprite::animate); a step function moves the actor towards the
// target along the easing curve and answers whether the animation is over.
//
// Times are the clock's milliseconds modulo 2^31; the elapsed time is that
// difference taken modulo 2^31 as well, so an animation that runs across the
// clock's wrap (every 24.9 days) goes on where it was.

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "runtime/Easing.h"

namespace runtime {

class Animation;
class Sprite;

using AnimationStep = bool (*)(Sprite* actor, Animation* animation);

class Animation : public engine::Ref {
public:
    static constexpr int NUM_PARAMS = 8;
    // The count of a costume cycle that plays a skeleton animation instead.
    static constexpr int SKELETON_CYCLE = -1;

    static Animation* create() { return engine::make<Animation>(); }
    bool init() { return true; }

    // The clock as animations keep it: milliseconds modulo 2^31.
    static uint32_t clock();

    AnimationStep getStepFunction() const { return m_stepFunction; }
    void setStepFunction(AnimationStep step) { m_stepFunction = step; }
    // Runs the step function; true when the animation is over (or has none).
    bool step(Sprite* actor) { return !m_stepFunction || m_stepFunction(actor, this); }

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    uint32_t getStartTime() const { return m_startTime; }
    void setStartTime(uint32_t start) { m_startTime = start & 0x7FFFFFFF; }
    // Starts the clock now.
    void restart() { setStartTime(clock()); }
    // Milliseconds since the start.
    float getElapsed() const { return static_cast<float>((clock() - m_startTime) & 0x7FFFFFFF); }
    // Milliseconds; a negative duration never ends (costume cycles only).
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    // Linear until one is set.
    EaseFunction getEase() const { return m_ease ? m_ease : easeLinear; }
    void setEase(EaseFunction ease) { m_ease = ease; }
    // The costume prefix or skeleton animation of a costume cycle.
    const std::string& getPrefix() const { return m_prefix; }
    void setPrefix(const std::string& prefix) { m_prefix = prefix; }
    // The effect's name of an effect animation.
    const std::string& getEffect() const { return m_effect; }
    void setEffect(const std::string& effect) { m_effect = effect; }
    // The step function's values (see the step functions); 0 outside the range.
    float getParam(int i) const { return i >= 0 && i < NUM_PARAMS ? m_params[i] : 0; }
    void setParam(int i, float value) {
        if (i >= 0 && i < NUM_PARAMS) m_params[i] = value;
    }
    bool isCostumeCycle() const;

private:
    AnimationStep m_stepFunction = nullptr;
    std::string m_name;
    uint32_t m_startTime = 0;
    float m_duration = 0;
    EaseFunction m_ease = nullptr;
    std::string m_prefix;
    std::string m_effect;
    float m_params[NUM_PARAMS] = {};
};

// The step functions. Their params, in stage coordinates where they are
// places:
//   animationMoveTo        [0], [1] start; [2], [3] target
//   animationMoveBy        [0], [1] the eased offset applied so far; [2], [3]
//                          the whole offset in block units (y up)
//   animationRotateBy      [0] start rotation; [1] change (clockwise)
//   animationScaleTo       [0] start scale; [1] end scale
//   animationEffectTo      [0] start value; [1] end value
//   animationBezierTo      [0], [1] start; [2], [3] end; [4], [5] and [6], [7]
//                          the control points
//   animationSwitchCostume [0] frames per second; [1] costumes in the group
//                          (SKELETON_CYCLE: the skeleton animation named by
//                          the prefix); [2] the last frame number shown
// While the time is not over a step places the actor on the curve (a value
// the curve makes non-finite is skipped); then it places it on the target
// and answers true.
bool animationMoveTo(Sprite* actor, Animation* animation);
bool animationMoveBy(Sprite* actor, Animation* animation);
bool animationRotateBy(Sprite* actor, Animation* animation);
bool animationScaleTo(Sprite* actor, Animation* animation);
bool animationEffectTo(Sprite* actor, Animation* animation);
bool animationBezierTo(Sprite* actor, Animation* animation);
bool animationSwitchCostume(Sprite* actor, Animation* animation);

// The steps through a group of `count` costumes when the frame number moved
// on by `frames` (not 0): the costume shown follows the frame number, skipped
// frames included, and the first step enters the group. 1 … count.
int costumeSteps(int64_t frames, int count);

// The cubic Bézier curve through p0 … p3 at u in [0, 1].
float animationBezierAt(float p0, float p1, float p2, float p3, float u);

}  // namespace runtime
