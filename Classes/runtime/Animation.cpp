/*
 * Moves an actor's timed changes forward, one step function for each kind. Most steps compare
 * elapsed time with duration, pass an eased value to a helper that drops non-finite numbers, and
 * at the end set the exact target and answer true. animationMoveBy and the costume cycle also
 * write their progress back into the params, so their next step depends on the one before. Block
 * coordinates have y up and stage coordinates y down, hence the sign changes.
 */
#include "runtime/Animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Boxed.h"
#include "engine/Dictionary.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/MotionBlocks.h"

namespace runtime {

namespace {

bool finite(double value) { return std::isfinite(value); }

// A float truncated to an int, held inside the int's range.
int truncated(float value) {
    // The negated test also catches NaN, which fails every comparison and so becomes INT_MIN.
    if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

// Places the actor at a stage point, refreshes the position watchers and
// draws the pen trail from where it stood. A non-finite point is skipped.
void placeAt(Sprite* actor, double x, double y) {
    if (!finite(x) || !finite(y)) return;
    SpriteObj* obj = actor->getSpriteObj();
    // Read before the move, because the pen trail needs the old point.
    double x0 = obj->spriteGetPositionX(), y0 = obj->spriteGetPositionY();
    obj->spriteSetPosition(x, y);
    Runtime* runtime = Runtime::sharedInstance();
    if (runtime->getNumWatchers() > 0) {
        Stage* stage = runtime->getStage();
        double w = stage ? stage->getWidth() : 0, h = stage ? stage->getHeight() : 0;
        // Watchers show block coordinates, counted from the stage's centre: on a 480 by 360 stage,
        // the point (300, 100) shows as 60 and 80.
        runtime->updateWatcher(actor, valueMotionXPosition, nullptr, BlockValue::createDouble(x - w / 2));
        runtime->updateWatcher(actor, valueMotionYPosition, nullptr, BlockValue::createDouble(h / 2 - y));
    }
    _doBlockMotionPenTrail(actor, x0, y0, x, y);
}

void rotateTo(Sprite* actor, double rotation) {
    if (finite(rotation)) actor->getSpriteObj()->spriteSetRotation(rotation);
}

// Sizes below zero are held at zero, as the looks blocks hold them.
void scaleTo(Sprite* actor, double scale) {
    if (finite(scale)) actor->getSpriteObj()->spriteSetScale(std::max(scale, 0.0));
}

int effectValue(Sprite* actor, const std::string& effect) {
    engine::Dictionary* record = actor->getFilter(effect);
    auto* value = record ? dynamic_cast<engine::Integer*>(record->objectForKey("value")) : nullptr;
    // An effect with no record, or with a value of another type, counts as 0.
    return value ? static_cast<int>(value->getValue()) : 0;
}

// The eased value at the elapsed time, or the start itself when nothing changes.
float eased(const Animation* a, float t, float from, float change) {
    // Skipping the curve keeps a resting value exact, whatever the curve would answer.
    return change == 0 ? from : a->getEase()(t, from, change, a->getDuration());
}

// Frames that far apart, in the 64-bit range (an enormous rate stays defined).
int64_t frameAt(float elapsedMs, float fps) {
    double frame = std::trunc(static_cast<double>(elapsedMs) * fps / 1000);
    // NaN fails this test too and gives frame 0. In the normal case, 500 ms at 30 frames per
    // second is frame 15.
    if (!(frame > -9.0e15)) return 0;
    return frame < 9.0e15 ? static_cast<int64_t>(frame) : static_cast<int64_t>(9.0e15);
}

}  // namespace

int costumeSteps(int64_t frames, int count) {
    // Counting from frames − 1 maps a full round to count, not 0: with 4 costumes, 4 frames give 4
    // steps and 5 give 1. A negative remainder is lifted into range, so −1 gives 3. The count must
    // be above 0.
    int64_t steps = (frames - 1) % count;
    if (steps < 0) steps += count;
    return static_cast<int>(steps + 1);
}

uint32_t Animation::clock() { return static_cast<uint32_t>(static_cast<int64_t>(Utils::now()) & 0x7FFFFFFF); }

bool Animation::isCostumeCycle() const { return m_stepFunction == animationSwitchCostume; }

float animationBezierAt(float p0, float p1, float p2, float p3, float u) {
    float v = 1 - u;
    // The weights add up to 1. At u 0 only p0 counts, at 1 only p3, and at 0.5 they are 1/8, 3/8,
    // 3/8 and 1/8.
    return v * v * v * p0 + 3 * u * v * v * p1 + 3 * u * u * v * p2 + u * u * u * p3;
}

bool animationMoveTo(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    // A duration of 0 fails this at once, so the actor goes straight to the target.
    if (d > t) {
        placeAt(actor, eased(a, t, a->getParam(0), a->getParam(2) - a->getParam(0)),
                eased(a, t, a->getParam(1), a->getParam(3) - a->getParam(1)));
        return false;
    }
    placeAt(actor, a->getParam(2), a->getParam(3));
    return true;
}

bool animationMoveBy(Sprite* actor, Animation* a) {
    SpriteObj* obj = actor->getSpriteObj();
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    float t = a->getElapsed(), d = a->getDuration();
    // Only the change since the last frame is applied, so the move adds to
    // whatever else moves the actor meanwhile.
    if (d > t) {
        float gx = a->getEase()(t, 0, a->getParam(2), d), gy = a->getEase()(t, 0, a->getParam(3), d);
        // The stored offset is left alone, so the next finite frame makes up for the skipped one.
        if (!finite(gx) || !finite(gy)) return false;
        // If 30 was applied so far and the curve now says 45, the actor moves by 15. y is
        // subtracted because the offset points up.
        placeAt(actor, x + (gx - a->getParam(0)), y - (gy - a->getParam(1)));
        a->setParam(0, gx);
        a->setParam(1, gy);
        return false;
    }
    // Adds what is still missing, so the parts sum to the whole offset.
    placeAt(actor, x + (a->getParam(2) - a->getParam(0)), y - (a->getParam(3) - a->getParam(1)));
    return true;
}

bool animationRotateBy(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    if (d > t) {
        // Param 1 is already the change, so no start value is subtracted as in the moves and the
        // scaling.
        rotateTo(actor, eased(a, t, a->getParam(0), a->getParam(1)));
        return false;
    }
    rotateTo(actor, a->getParam(0) + a->getParam(1));
    return true;
}

bool animationScaleTo(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    if (d > t) {
        scaleTo(actor, eased(a, t, a->getParam(0), a->getParam(1) - a->getParam(0)));
        return false;
    }
    scaleTo(actor, a->getParam(1));
    return true;
}

bool animationEffectTo(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    const std::string& effect = a->getEffect();
    if (!(d > t)) {
        _blockLooksSetEffect(actor, effect.c_str(), truncated(a->getParam(1)));
        return true;
    }
    // An effect that already stands at its end value is not set again, but the animation still
    // runs its full time.
    if (a->getParam(1) != static_cast<float>(effectValue(actor, effect))) {
        float value = eased(a, t, a->getParam(0), a->getParam(1) - a->getParam(0));
        if (finite(value)) _blockLooksSetEffect(actor, effect.c_str(), truncated(value));
    }
    return false;
}

bool animationBezierTo(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    if (d > t) {
        // The easing gives the curve's parameter from 0 to 1, not a distance, so speed along the
        // path also depends on the control points.
        float u = a->getEase()(t, 0, 1, d);
        placeAt(actor, animationBezierAt(a->getParam(0), a->getParam(4), a->getParam(6), a->getParam(2), u),
                animationBezierAt(a->getParam(1), a->getParam(5), a->getParam(7), a->getParam(3), u));
        return false;
    }
    placeAt(actor, a->getParam(2), a->getParam(3));
    return true;
}

bool animationSwitchCostume(Sprite* actor, Animation* a) {
    float t = a->getElapsed(), d = a->getDuration();
    if (d >= 0 && t >= d) return true;
    float fps = a->getParam(0);
    int count = truncated(a->getParam(1));
    // The skeleton is driven by speed, with 30 frames per second as speed 1, so 15 gives 0.5. No
    // costume steps are counted here.
    if (count < 1 && actor->getSkeletonParts()) {
        actor->setAnimationSpeed(fps / 30);
        actor->setSkeletonAnimation(a->getPrefix());
        actor->setCostume(0);
        return false;
    }
    int64_t frame = frameAt(t, fps);
    int64_t last = static_cast<int64_t>(a->getParam(2));
    // Nothing changes within one frame number. The count test also keeps costumeSteps from
    // dividing by zero.
    if (frame == last || count < 1) return false;
    // Going from frame 3 to 5 with 4 costumes takes 2 steps, so a slow frame doesn't hold the
    // cycle back.
    actor->nextCostumeInGroup(a->getPrefix(), costumeSteps(frame - last, count));
    a->setParam(2, static_cast<float>(frame));
    return false;
}

}  // namespace runtime
