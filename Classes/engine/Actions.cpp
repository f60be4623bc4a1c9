/*
 * Changes nodes over time through one shared contract: startWithTarget records the starting state,
 * step adds up time, update(t) applies a progress value, and stop clears the target. A null
 * m_target therefore means the action has ended, and code that may have run a callback tests it
 * before going on. Sequence, Spawn and EaseElasticInOut drive their members through update and
 * keep the time themselves, while RepeatForever steps its inner action. Starting again resets the
 * progress, which is what lets one action object run for many rounds.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

// --- bases ------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

// A negative duration is taken as zero, so such an action finishes on its first step.
bool ActionInterval::initWithDuration(double duration) {
    m_duration = std::max(0.0, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

// The tolerance lets an action finish when its summed frame times fall just short of the duration
// through rounding.
bool ActionInterval::isDone() const { return m_elapsed + TIME_EPSILON >= m_duration; }

// Turns time into progress: with a duration of 2, an elapsed time of 0.5 gives update(0.25), and
// 2.1 gives update(1). The last call gets exactly 1, which MoveTo and ScaleTo compare against. A
// zero duration also takes that branch and so never divides.
void ActionInterval::step(float dt) {
    m_elapsed += dt;
    if (isDone() || m_duration <= 0) update(1);
    else update(static_cast<float>(m_elapsed / m_duration));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    // This flag matters when the action runs on its own. Sequence and Spawn call update directly
    // and judge the end by duration.
    m_done = true;
    update(1);
}

// --- intervals --------------------------------------------------------------

MoveTo* MoveTo::create(double duration, const Vec2& position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(double duration, const Vec2& position) {
    m_end = position;
    return initWithDuration(duration);
}

// The start is read here and not at creation, so a move inside a sequence begins wherever the
// earlier members left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // The end value exactly, not start + delta.
    m_target->setPosition(t == 1.0f ? m_end : m_start + m_delta * t);
}

Action* MoveTo::clone() const { return MoveTo::create(m_duration, m_end); }

MoveBy* MoveBy::create(double duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(double duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// The position is worked out from the start each time, not added to the current one. Rounding
// errors do not build up, but other changes to the position made during the move are overwritten.
void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

Action* MoveBy::clone() const { return MoveBy::create(m_duration, m_delta); }

ScaleTo* ScaleTo::create(double duration, float scale) { return make<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(double duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

// Each axis keeps its own start and end, so a node scaled unevenly can still reach one uniform
// scale.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(t == 1.0f ? m_endX : m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(t == 1.0f ? m_endY : m_startY + (m_endY - m_startY) * t);
}

Action* ScaleTo::clone() const { return ScaleTo::create(m_duration, m_endX, m_endY); }

RotateBy* RotateBy::create(double duration, float degrees) { return make<RotateBy>(duration, degrees); }

bool RotateBy::init(double duration, float degrees) {
    m_delta = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

// The angle is not wrapped here: a start of 350 with a delta of 20 ends by setting 370.
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

Action* RotateBy::clone() const { return RotateBy::create(m_duration, m_delta); }

FadeTo* FadeTo::create(double duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(double duration, uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // The clamp is needed because an elastic ease can pass progress below 0 or above 1, which
    // could take the value out of the byte's range. Fading from 255 to 0, a progress of 0.5 gives
    // 127.5, which rounds to 128.
    float value = m_from + (float(m_to) - float(m_from)) * std::clamp(t, 0.0f, 1.0f);
    m_target->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

Action* FadeTo::clone() const { return FadeTo::create(m_duration, m_to); }

FadeIn* FadeIn::create(double duration) { return make<FadeIn>(duration); }
Action* FadeIn::clone() const { return FadeIn::create(m_duration); }
FadeOut* FadeOut::create(double duration) { return make<FadeOut>(duration); }
Action* FadeOut::clone() const { return FadeOut::create(m_duration); }

// Its duration pushes back whatever follows: after a delay of 1, the next member of a sequence
// starts 1 second later.
DelayTime* DelayTime::create(double duration) { return make<DelayTime>(duration); }
Action* DelayTime::clone() const { return DelayTime::create(m_duration); }

// --- sequence ---------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return make<Sequence>(actions); }

// Records when each member begins. Durations of 0.25, 0 and 1 give starts of 0, 0.25 and 0.25 and
// a total of 1.25. A null member makes init fail.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) return false;
        m_actions.emplace_back(a);
        m_starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(total);
}

// No member is started yet. advanceTo starts each one when its turn comes, so it reads the node's
// state as it is then.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the current member can be running: earlier ones were stopped as they finished, and
    // later ones have not started.
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    ActionInterval::stop();
}

void Sequence::advanceTo(double elapsed) {
    Node* target = m_target;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* a = m_actions[m_current];
        double start = m_starts[m_current];
        double d = a->getDuration();
        if (!m_currentStarted) {
            if (elapsed + TIME_EPSILON < start) break;
            a->startWithTarget(target);
            m_currentStarted = true;
        }
        double local = elapsed - start;
        if (local + TIME_EPSILON >= d) {
            a->update(1);
            if (!m_target) return;  // the member ended the sequence (stopped, removed its node)
            a->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        // The test above failed, so the member still has time left and d is not zero.
        a->update(static_cast<float>(local / d));
        break;
    }
}

// Passes the elapsed time on directly, without turning it into a fraction and back as the
// inherited step would.
void Sequence::step(float dt) {
    m_elapsed += dt;
    advanceTo(m_elapsed);
}

// Used when an outer action drives this one; the progress is turned back into seconds on this
// sequence's own clock.
void Sequence::update(float t) { advanceTo(t * m_duration); }

// The members are cloned too, because each holds the target and progress of one run and cannot be
// shared between two sequences.
Action* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : m_actions) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return Sequence::create(copies);
}

// --- spawn ------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return make<Spawn>(actions); }

// Members run side by side, so the whole lasts as long as its longest member.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) return false;
        m_actions.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags are reset before the members start, since stop and advanceTo read one for each
    // member.
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished members were already stopped in advanceTo, so only the others are stopped here.
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    ActionInterval::stop();
}

// With members of 1 and 2 seconds, a time of 1.5 gives the first its final update(1), stops it and
// marks it finished, while the second gets update(0.75). Marked members are skipped from then on.
void Spawn::advanceTo(double elapsed) {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        double d = a->getDuration();
        if (elapsed + TIME_EPSILON >= d) {
            a->update(1);
            // The member's update may have stopped this spawn, and stop has then already ended the
            // unfinished members, so none of them may be updated any more.
            if (!m_target) return;
            a->stop();
            m_finished[i] = true;
        } else {
            a->update(static_cast<float>(elapsed / d));
        }
        if (!m_target) return;
    }
}

void Spawn::step(float dt) {
    m_elapsed += dt;
    advanceTo(m_elapsed);
}

void Spawn::update(float t) { advanceTo(t * m_duration); }

Action* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : m_actions) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return Spawn::create(copies);
}

// --- repeat and ease --------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) { return make<RepeatForever>(action); }

// A null inner action makes init fail, so the other methods use m_inner without testing it.
bool RepeatForever::init(ActionInterval* action) {
    m_inner = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // The inner step may have run a callback that stopped this action, and a new round must not
    // start then.
    if (!m_target || !m_inner->isDone()) return;
    // Carry the overshoot into the next round so that rounds keep exact time.
    double over = m_inner->getElapsed() - m_inner->getDuration();
    // Restarting reads the node's state again, so a MoveBy goes on from where the last round
    // ended.
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    // With a duration of 1 and an elapsed time of 1.1, the new round begins 0.1 in. An overshoot
    // longer than a round ends that round at once, and the rest is carried on in the next step.
    // The duration test keeps leftover time out of a round that has no length.
    if (over > TIME_EPSILON && m_inner->getDuration() > 0) m_inner->step(static_cast<float>(over));
}

Action* RepeatForever::clone() const {
    return RepeatForever::create(static_cast<ActionInterval*>(m_inner->clone()));
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return make<EaseElasticInOut>(action, period);
}

bool EaseElasticInOut::init(ActionInterval* action, float period) {
    if (!action) return false;
    m_inner = action;
    m_period = period;
    // The ease keeps the time for both. The inner action gets only update calls, so its own
    // elapsed time stays at zero.
    return initWithDuration(action->getDuration());
}

void EaseElasticInOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseElasticInOut::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// Maps linear progress to a swing that grows towards the middle and dies away after it. The ends
// return exactly 0 and 1, so the inner action still lands on its end value. Between them the
// result can leave that range: with a period of 0.45, a t of 0.4 gives about -0.12 and 0.6 about
// 1.12.
float EaseElasticInOut::ease(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period == 0) period = 0.3f * 1.5f;
    // u runs from -1 to 1, with the halves meeting at 0. The shift s is a quarter period, which
    // makes the sine -1 there, so both formulas give 0.5 and the curve has no jump.
    double p = period, s = p / 4, u = t * 2.0 - 1;
    const double twoPi = 2 * M_PI;
    if (u < 0) return static_cast<float>(-0.5 * std::pow(2.0, 10 * u) * std::sin((u - s) * twoPi / p));
    return static_cast<float>(std::pow(2.0, -10 * u) * std::sin((u - s) * twoPi / p) * 0.5 + 1);
}

void EaseElasticInOut::update(float t) { m_inner->update(ease(t, m_period)); }

Action* EaseElasticInOut::clone() const {
    return EaseElasticInOut::create(static_cast<ActionInterval*>(m_inner->clone()), m_period);
}

// --- instants ---------------------------------------------------------------

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }
// Taking the node out with cleanup may end this action and the sequence it is in, which is one
// reason advanceTo tests its target after a member's final update.
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(true);
}
Action* RemoveSelf::clone() const { return RemoveSelf::create(); }

// Wraps a function that takes no node, so there is one stored form to call. An empty function
// gives an action that does nothing.
CallFunc* CallFunc::create(std::function<void()> fn) {
    return createWithNode([fn](Node*) {
        if (fn) fn();
    });
}

CallFunc* CallFunc::createWithNode(std::function<void(Node*)> fn) { return make<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void(Node*)> fn) {
    m_fn = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    // The function may end this action: keep it alive for the call.
    RefPtr<Ref> self(this);
    if (m_fn) m_fn(m_target);
}

Action* CallFunc::clone() const {
    CallFunc* copy = createWithNode(m_fn);
    // createWithNode sets only the function, so this field has to be carried over separately.
    copy->m_retained = m_retained;
    return copy;
}

}  // namespace engine
