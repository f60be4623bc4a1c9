// Block functions of the category "animation". A timed row builds an
// Animation, gives it to the script's actor and finishes at once; the actor
// steps it every frame (runtime/Animation.h). The other rows wait for
// animations, ask about them, stop them, and play a costume group or a
// skeleton character's animation once.
#include "runtime/blocks/AnimationBlocks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Boxed.h"
#include "engine/SkeletonNode.h"
#include "runtime/Animation.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"

namespace runtime {

namespace {

// A skeleton animation plays a little less than its length, so that its
// loop does not show the first pose again at the end.
constexpr double SKELETON_END_MS = 25;

double stageWidth() {
    Stage* stage = Runtime::sharedInstance()->getStage();
    return stage ? stage->getWidth() : 0;
}

double stageHeight() {
    Stage* stage = Runtime::sharedInstance()->getStage();
    return stage ? stage->getHeight() : 0;
}

std::string text(Script* script, Label* socket) { return script->evaluateExpression(socket)->getStdString(); }
double number(Script* script, Label* socket) { return script->evaluateExpression(socket)->getDouble(); }

int costumesWithPrefix(Sprite* actor, const std::string& prefix) {
    int n = 0;
    for (int i = 0; i < actor->getNumCostumes(); ++i) {
        if (actor->getCostume(i)->getName().compare(0, prefix.size(), prefix) == 0) ++n;
    }
    return n;
}

// The skeleton animation a costume-group text plays ("Walk" plays "Side
// Walk" where the character has one), or none.
const char* skeletonAnimationFor(Sprite* actor, const std::string& prefix, float& lengthSeconds) {
    engine::SkeletonNode* node = actor->getSkeleton();
    if (!node || !actor->getSkeletonParts()) return nullptr;
    const char* name = node->hasAnimation(prefix) ? prefix.c_str()
                       : prefix == "Walk" && node->hasAnimation("Side Walk") ? "Side Walk"
                                                                            : nullptr;
    if (name) lengthSeconds = node->getAnimationLength(name);
    return name;
}

// The speed the character's animations play at, by its magnitude: a speed
// below zero plays them backwards, as long as forwards.
double speedMagnitude(Sprite* actor) { return std::fabs(actor->getAnimationSpeed()); }

// The start of a timed row, when its sockets allow one: the actor has a
// display object and the duration (socket 0) is a finite number of
// milliseconds above 0. The sockets are read in the row's order: seconds,
// name, easing; the caller reads the values.
Animation* begin(Script* script, const StepArgs& args, AnimationStep step, std::size_t easing, std::size_t name) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->getSpriteObj()) return nullptr;
    float duration = static_cast<float>(number(script, args[0]) * 1000);
    if (!(duration > 0) || !std::isfinite(duration)) return nullptr;
    Animation* animation = Animation::create();
    animation->setStepFunction(step);
    animation->setName(text(script, args[name]));
    animation->restart();
    animation->setDuration(duration);
    animation->setEase(findEase(text(script, args[easing]).c_str()));
    return animation;
}

// Gives the animation to the actor unless a value it would reach the actor
// with is no finite number (a target of 1e39 is infinite in single precision).
BlockValue* commit(Script* script, Animation* animation) {
    if (!animation) return nullptr;
    for (int i = 0; i < Animation::NUM_PARAMS; ++i) {
        if (!std::isfinite(animation->getParam(i))) return nullptr;
    }
    script->getSprite()->addAnimation(animation);
    return nullptr;
}

void setStagePoint(Animation* a, int at, double x, double y) {
    a->setParam(at, static_cast<float>(x));
    a->setParam(at + 1, static_cast<float>(y));
}

BlockValue* startBezier(Script* script, const StepArgs& args, bool relative) {
    Animation* a = begin(script, args, animationBezierTo, 7, 8);
    if (!a) return nullptr;
    SpriteObj* obj = script->getSprite()->getSpriteObj();
    double x0 = obj->spriteGetPositionX(), y0 = obj->spriteGetPositionY();
    setStagePoint(a, 0, x0, y0);
    // End, first and second control point: from the stage centre, or from
    // where the actor stands.
    double ox = relative ? x0 : stageWidth() / 2, oy = relative ? y0 : stageHeight() / 2;
    const int places[3] = {2, 4, 6};
    for (int k = 0; k < 3; ++k) {
        double bx = number(script, args[1 + 2 * k]);
        double by = number(script, args[2 + 2 * k]);
        setStagePoint(a, places[k], ox + bx, oy - by);
    }
    return commit(script, a);
}

BlockValue* startEffect(Script* script, const StepArgs& args, bool relative) {
    Animation* a = begin(script, args, animationEffectTo, 3, 4);
    if (!a) return nullptr;
    std::string effect = text(script, args[1]);
    engine::Dictionary* record = script->getSprite()->getFilter(effect);
    auto* current = record ? dynamic_cast<engine::Integer*>(record->objectForKey("value")) : nullptr;
    double start = current ? current->getValue() : 0;
    double value = number(script, args[2]);
    a->setEffect(effect);
    a->setParam(0, static_cast<float>(start));
    a->setParam(1, static_cast<float>(relative ? start + value : value));
    return commit(script, a);
}

BlockValue* startScale(Script* script, const StepArgs& args, bool relative) {
    Animation* a = begin(script, args, animationScaleTo, 2, 3);
    if (!a) return nullptr;
    double scale = script->getSprite()->getSpriteObj()->spriteGetScale();
    double p = number(script, args[1]) / 100;
    a->setParam(0, static_cast<float>(scale));
    a->setParam(1, static_cast<float>(relative ? scale + p : p));
    return commit(script, a);
}

// A "simple" row: its sockets in the order of the full row, with a literal
// nil where the easing goes (linear easing).
template <std::size_t N>
BlockValue* callFull(StepFunction full, Script* script, const StepArgs& args, const int (&order)[N]) {
    static Label* const kNil = [] {
        Label* nil = Label::create(BlockValue::getNil());
        nil->retain();  // kept for the process, like the shared nil itself
        return nil;
    }();
    Block* items[N];
    for (std::size_t i = 0; i < N; ++i) items[i] = order[i] < 0 ? kNil : args[static_cast<std::size_t>(order[i])];
    return full(script, StepArgs(items, N));
}

constexpr int NIL = -1;

// One pass of a costume group (or a skeleton animation) that a script waits
// for; see blockAnimationSimpleSwitchCostumeAndWait.
struct AnimateAndWait : StepData<AnimateAndWait> {
    double startTime = 0;
    double timeout = 0;
    int numCostumes = 0;  // Animation::SKELETON_CYCLE for a skeleton animation
    std::string costumePrefix;
    double fps = 0;
    int64_t lastFrame = 0;
};

}  // namespace

// ------------------------------------------------------------ hat

BlockValue* registerAnimationDone(Script* script, const StepArgs&) {
    Runtime::sharedInstance()->addAnimationTrigger(script);
    return nullptr;
}

// ------------------------------------------------------------ timed rows

BlockValue* blockAnimationMoveBy(Script* script, const StepArgs& args) {
    Animation* a = begin(script, args, animationMoveBy, 3, 4);
    if (!a) return nullptr;
    a->setParam(2, static_cast<float>(number(script, args[1])));
    a->setParam(3, static_cast<float>(number(script, args[2])));
    return commit(script, a);
}

BlockValue* blockAnimationMoveTo(Script* script, const StepArgs& args) {
    Animation* a = begin(script, args, animationMoveTo, 3, 4);
    if (!a) return nullptr;
    SpriteObj* obj = script->getSprite()->getSpriteObj();
    setStagePoint(a, 0, obj->spriteGetPositionX(), obj->spriteGetPositionY());
    double x = number(script, args[1]);
    double y = number(script, args[2]);
    setStagePoint(a, 2, stageWidth() / 2 + x, stageHeight() / 2 - y);
    return commit(script, a);
}

BlockValue* blockAnimationScaleBy(Script* script, const StepArgs& args) { return startScale(script, args, true); }

BlockValue* blockAnimationScaleTo(Script* script, const StepArgs& args) { return startScale(script, args, false); }

BlockValue* blockAnimationRotateBy(Script* script, const StepArgs& args) {
    Animation* a = begin(script, args, animationRotateBy, 2, 3);
    if (!a) return nullptr;
    a->setParam(0, static_cast<float>(script->getSprite()->getSpriteObj()->spriteGetRotation()));
    a->setParam(1, static_cast<float>(number(script, args[1])));
    return commit(script, a);
}

// The target is a rotation (0 shows the costume as drawn, clockwise), and the
// turn goes the way of the difference, never more than one full turn.
BlockValue* blockAnimationRotateTo(Script* script, const StepArgs& args) {
    Animation* a = begin(script, args, animationRotateBy, 2, 3);
    if (!a) return nullptr;
    double target = number(script, args[1]);
    double start = std::fmod(script->getSprite()->getSpriteObj()->spriteGetRotation(), target > 0 ? 360.0 : -360.0);
    a->setParam(0, static_cast<float>(start));
    a->setParam(1, static_cast<float>(std::fmod(target - start, 360.0)));
    return commit(script, a);
}

BlockValue* blockAnimationBezierBy(Script* script, const StepArgs& args) { return startBezier(script, args, true); }

BlockValue* blockAnimationBezierTo(Script* script, const StepArgs& args) { return startBezier(script, args, false); }

BlockValue* blockAnimationEffectBy(Script* script, const StepArgs& args) { return startEffect(script, args, true); }

BlockValue* blockAnimationEffectTo(Script* script, const StepArgs& args) { return startEffect(script, args, false); }

// Cycles the costumes whose names begin with the prefix (a skeleton
// character without such costumes plays its animation of that name). Zero
// seconds end at the first frame, fewer never end; the easing is kept but
// not used.
BlockValue* blockAnimationSwitchCostume(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->getSpriteObj()) return nullptr;
    float duration = static_cast<float>(number(script, args[0]) * 1000);
    if (!std::isfinite(duration)) return nullptr;
    Animation* a = Animation::create();
    a->setStepFunction(animationSwitchCostume);
    a->setName(text(script, args[4]));
    a->restart();
    a->setDuration(duration);
    a->setEase(findEase(text(script, args[3]).c_str()));
    a->setParam(0, static_cast<float>(number(script, args[1])));
    std::string prefix = text(script, args[2]);
    a->setPrefix(prefix);
    a->setParam(1, static_cast<float>(costumesWithPrefix(actor, prefix)));
    return commit(script, a);
}

BlockValue* blockAnimationSetSpeed(Script* script, const StepArgs& args) {
    if (Sprite* actor = script->getSprite()) actor->setAnimationSpeed(static_cast<float>(number(script, args[0]) / 100));
    return nullptr;
}

// ------------------------------------------------------------ asking, waiting, stopping

// Seconds: a skeleton animation's length, else one pass through the costume
// group at 30 frames a second and the actor's speed.
BlockValue* valueAnimationTime(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->getSpriteObj()) return BlockValue::createDouble(0.0);
    std::string name = text(script, args[0]);
    engine::SkeletonNode* node = actor->getSkeleton();
    if (node && node->hasAnimation(name)) return BlockValue::createDouble(node->getAnimationLength(name));
    double speed = speedMagnitude(actor);
    int n = costumesWithPrefix(actor, name);
    return BlockValue::createDouble(speed > 0 ? n / 30.0 / speed : 0.0);
}

BlockValue* blockAnimationWaitFor(Script* script, const StepArgs& args) {
    script->setYield(true);
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    std::string name = text(script, args[0]);
    if (actor->getNumAnimations(name == "all" ? nullptr : name.c_str()) == 0) return nullptr;
    script->setSkipArgCompute(false);  // the name is read again at every call
    return BlockValue::getTrue();
}

BlockValue* blockAnimationStop(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    std::string name = text(script, args[0]);
    if (name == "all") {
        actor->removeAnimations();
        return nullptr;
    }
    engine::RefPtr<engine::Array> animations(actor->getAnimations());
    bool found = false;
    for (std::size_t i = animations->count(); i-- > 0;) {
        if (i >= animations->count()) continue;
        Animation* animation = animations->at<Animation>(i);
        if (animation->getName() != name) continue;
        found = true;
        actor->removeAnimation(animation);
    }
    // Stopping what does not run still tells the scripts waiting for its end.
    if (!found) Runtime::sharedInstance()->triggerAnimationDone(name.c_str(), actor);
    return nullptr;
}

BlockValue* valueAnimationIsRunning(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return BlockValue::getFalse();
    std::string name = text(script, args[0]);
    bool all = name == "all" || name == "any";
    return BlockValue::createBoolean(actor->getNumAnimations(all ? nullptr : name.c_str()) > 0);
}

// ------------------------------------------------------------ simple rows

BlockValue* blockAnimationSimpleMoveBy(Script* script, const StepArgs& args) {
    return callFull(blockAnimationMoveBy, script, args, {2, 0, 1, NIL, 3});
}

BlockValue* blockAnimationSimpleMoveTo(Script* script, const StepArgs& args) {
    return callFull(blockAnimationMoveTo, script, args, {2, 0, 1, NIL, 3});
}

BlockValue* blockAnimationSimpleScaleBy(Script* script, const StepArgs& args) {
    return callFull(blockAnimationScaleBy, script, args, {1, 0, NIL, 2});
}

BlockValue* blockAnimationSimpleScaleTo(Script* script, const StepArgs& args) {
    return callFull(blockAnimationScaleTo, script, args, {1, 0, NIL, 2});
}

BlockValue* blockAnimationSimpleRotateBy(Script* script, const StepArgs& args) {
    return callFull(blockAnimationRotateBy, script, args, {1, 0, NIL, 2});
}

BlockValue* blockAnimationSimpleRotateTo(Script* script, const StepArgs& args) {
    return callFull(blockAnimationRotateTo, script, args, {1, 0, NIL, 2});
}

BlockValue* blockAnimationSimpleBezierBy(Script* script, const StepArgs& args) {
    return callFull(blockAnimationBezierBy, script, args, {6, 0, 1, 2, 3, 4, 5, NIL, 7});
}

BlockValue* blockAnimationSimpleBezierTo(Script* script, const StepArgs& args) {
    return callFull(blockAnimationBezierTo, script, args, {6, 0, 1, 2, 3, 4, 5, NIL, 7});
}

BlockValue* blockAnimationSimpleEffectBy(Script* script, const StepArgs& args) {
    return callFull(blockAnimationEffectBy, script, args, {2, 0, 1, NIL, 3});
}

BlockValue* blockAnimationSimpleEffectTo(Script* script, const StepArgs& args) {
    return callFull(blockAnimationEffectTo, script, args, {2, 0, 1, NIL, 3});
}

BlockValue* blockAnimationAnimate(Script* script, const StepArgs& args) {
    return callFull(blockAnimationSwitchCostume, script, args, {2, 1, 0, NIL, 3});
}

// ------------------------------------------------------------ one pass of a group

// One pass: the skeleton animation of that name, else the costume group at
// 30 frames a second and the actor's speed. Unnamed, so no done hat waits
// for it; a pass that would never end is not started.
BlockValue* blockAnimationSimpleSwitchCostume(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->getSpriteObj()) return nullptr;
    std::string prefix = text(script, args[0]);
    double speed = actor->getAnimationSpeed();
    Animation* a = Animation::create();
    a->setStepFunction(animationSwitchCostume);
    a->restart();
    a->setEase(easeLinear);
    a->setPrefix(prefix);
    a->setParam(0, static_cast<float>(speed * 30));
    float length = 0;
    double duration;
    if (skeletonAnimationFor(actor, prefix, length)) {
        a->setParam(1, Animation::SKELETON_CYCLE);
        // A cycle of negative duration would never end: an animation
        // shorter than the cut is over at once.
        duration = std::max(0.0, length * 1000 - SKELETON_END_MS) / std::fabs(speed);
    } else {
        int count = costumesWithPrefix(actor, prefix);
        a->setParam(1, static_cast<float>(count));
        duration = count == 0 ? 0 : count * 1000.0 / (std::fabs(speed) * 30);
    }
    if (!std::isfinite(duration)) return nullptr;
    a->setDuration(static_cast<float>(duration));
    return commit(script, a);
}

// The same pass, waited for. A cycle the actor runs is removed first (its
// done hats fire).
BlockValue* blockAnimationSimpleSwitchCostumeAndWait(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->getSpriteObj()) return nullptr;
    script->setYield(true);
    auto* pass = script->dataAs<AnimateAndWait>();
    if (!pass) {
        std::string prefix = text(script, args[0]);
        double speed = speedMagnitude(actor);
        float length = 0;
        const char* skeleton = skeletonAnimationFor(actor, prefix, length);
        int count = skeleton ? Animation::SKELETON_CYCLE : costumesWithPrefix(actor, prefix);
        // At speed 0 the pass would never end, and an empty group has none.
        if (!(speed > 0) || count == 0) return nullptr;
        engine::RefPtr<engine::Array> animations(actor->getAnimations());
        for (std::size_t i = animations->count(); i-- > 0;) {
            if (i < animations->count() && animations->at<Animation>(i)->isCostumeCycle()) {
                actor->removeAnimation(animations->at<Animation>(i));
            }
        }
        pass = script->makeData<AnimateAndWait>();
        pass->startTime = Utils::now();
        pass->numCostumes = count;
        pass->costumePrefix = prefix;
        pass->fps = 30 * speed;
        if (skeleton) {
            pass->timeout = (length * 1000 - SKELETON_END_MS) / speed;
            actor->clearSkeletonAnimation();
            actor->setSkeletonAnimation(prefix);
            actor->setCostume(0);
        } else {
            pass->timeout = std::trunc(count * 1000.0 / 30) / speed;
        }
        script->setSkipArgCompute(true);
        return BlockValue::getTrue();
    }
    double elapsed = Utils::now() - pass->startTime;
    if (elapsed >= pass->timeout) return nullptr;
    if (pass->numCostumes == Animation::SKELETON_CYCLE) {
        // Another block started another animation: this one is over.
        if (actor->getCurrentAnimation() != pass->costumePrefix) return nullptr;
        actor->getSpriteObj()->updateSkeleton();
    } else {
        auto frame = static_cast<int64_t>(std::trunc(elapsed * pass->fps / 1000));
        if (frame != pass->lastFrame) {
            actor->nextCostumeInGroup(pass->costumePrefix, costumeSteps(frame - pass->lastFrame, pass->numCostumes));
            pass->lastFrame = frame;
        }
    }
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

}  // namespace runtime
