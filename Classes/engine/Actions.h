#pragma once
// Actions: timed changes of a node, run by the action manager once per frame
// (after input, before the scheduler).
//
// Timing. An action starts when it is run (its start values are taken then)
// and takes its first step in the next action phase, which counts that
// frame's dt. An interval of d seconds is done at the step where its elapsed
// time reaches d; elapsed time is a double and compared with a tolerance of
// a microsecond, so k/60 s ends on exactly the k-th frame. Instant actions
// act at their first step. In a sequence a member starts where its
// predecessor ends, in the same frame, and an instant member runs in the
// frame its predecessor ends.

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr double TIME_EPSILON = 1e-6;  // seconds

    // Binds the action to its target and takes the start values.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame: dt seconds.
    virtual void step(float dt) { (void)dt; }
    // Progress 0..1 (intervals), or 1 for instant actions.
    virtual void update(float t) { (void)t; }
    // A copy that has not started (sequences and repeats use it).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;          // not retained: the manager holds the node
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    double getDuration() const { return m_duration; }
    void setDuration(double d) { m_duration = d; }

protected:
    double m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(double duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return m_elapsed; }

protected:
    double m_elapsed = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;

protected:
    bool m_done = false;
};

// --- intervals --------------------------------------------------------------

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, const Vec2& position);
    bool init(double duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 m_end, m_start, m_delta;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, const Vec2& delta);
    bool init(double duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 m_delta, m_start;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    bool init(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float m_endX = 1, m_endY = 1, m_startX = 1, m_startY = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    bool init(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float m_delta = 0, m_start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    bool init(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    uint8_t m_to = 255, m_from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    bool init(double duration) { return FadeTo::init(duration, 255); }
    Action* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    bool init(double duration) { return FadeTo::init(duration, 0); }
    Action* clone() const override;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    bool init(double duration) { return initWithDuration(duration); }
    Action* clone() const override;
};

// Members one after another; a member starts in the frame the one before ends.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Action* clone() const override;

private:
    void advanceTo(double elapsed);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_starts;
    size_t m_current = 0;
    bool m_currentStarted = false;
};

// Members together; done when the longest is.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Action* clone() const override;

private:
    void advanceTo(double elapsed);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

// Restarts its interval each time it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    Action* clone() const override;

private:
    RefPtr<ActionInterval> m_inner;
};

// Elastic in-out easing of an interval (period 0.3 × 1.5 when given 0).
class EaseElasticInOut : public ActionInterval {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;
    static float ease(float t, float period);

private:
    RefPtr<ActionInterval> m_inner;
    float m_period = 0.3f;
};

// --- instants ---------------------------------------------------------------

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Action* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Action* clone() const override;
};

// Removes the target from its parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    Action* clone() const override;
};

// Calls a function; the member forms retain their target object until the
// action goes.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    // fn gets the action's target node.
    static CallFunc* createWithNode(std::function<void(Node*)> fn);
    template <class T>
    static CallFunc* create(T* target, void (T::*selector)()) {
        CallFunc* call = createWithNode([target, selector](Node*) { (target->*selector)(); });
        if (call) call->m_retained = target;
        return call;
    }
    template <class T>
    static CallFunc* create(T* target, void (T::*selector)(Node*)) {
        CallFunc* call = createWithNode([target, selector](Node* node) { (target->*selector)(node); });
        if (call) call->m_retained = target;
        return call;
    }
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;
    Action* clone() const override;

private:
    std::function<void(Node*)> m_fn;
    RefPtr<Ref> m_retained;
};

}  // namespace engine
