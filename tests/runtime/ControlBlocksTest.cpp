/*
 * Checks the control-flow steps of block scripts by what they print, how many turns or frames they
 * take and which events the runtime reports. Tests work in one of two ways. Either started()
 * builds a script that the test moves on itself with turn(), or actor() hands scripts to the
 * runtime, triggerFlag() or broadcastEvent() starts them and frames() moves them on. Printed lines
 * gather in capture and are read back through printed(), so a test with several cases clears
 * capture before each one. Loops around turn() and frames() carry a limit, so a script that never
 * ends fails an expectation instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/RunLimits.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Utils.h"
#include "runtime/blocks/ControlBlocks.h"

using namespace runtime;
using namespace quibly_test;

namespace {

// The first form prints a fixed text. The second takes a reporter, which is evaluated when the
// step runs, so the same block inside a loop can print a different value on each pass.
Block* printing(const char* text) { return blk("blockControlPrint", {lit(text)}); }
Block* printing(Label* value) { return blk("blockControlPrint", {value}); }

// Compares whole lines, not parts of them: with "cat" and "cat2" printed, counting "cat" gives 1.
// Each comparison adds 1 or 0 to the sum.
int count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line == text;
    return n;
}

// Test arithmetic, standing in for the operator rows.
BlockValue* minusOne(Script* s, const StepArgs& a) {
    // The socket is evaluated through the script instead of being read as a literal, so a
    // parameter or a procedure call can sit in it. The recursive fact(n - 1) below depends on
    // that.
    return BlockValue::createInteger(s->evaluateExpression(a[0])->getInteger() - 1);
}
BlockValue* positive(Script* s, const StepArgs& a) {
    return BlockValue::createBoolean(s->evaluateExpression(a[0])->getInteger() > 0);
}
BlockValue* times(Script* s, const StepArgs& a) {
    // C++ does not fix which operand is evaluated first. The product is the same either way as
    // long as each socket reads the parameter of its own call, even though one of them may call
    // the procedure again.
    return BlockValue::createInteger(s->evaluateExpression(a[0])->getInteger() *
                                     s->evaluateExpression(a[1])->getInteger());
}
BlockValue* scriptVar(Script* s, const StepArgs&) {
    // The key is fixed, so a loop whose body prints through this reporter must name its variable
    // "i". A variable that was never set gives nil, not a null pointer.
    auto* v = s->getScriptVars()->get<BlockValue>("i");
    return v ? v : BlockValue::getNil();
}
// Makes a new list at each evaluation, holding "a", "b" and "c" in that order.
BlockValue* threeItems(Script*, const StepArgs&) {
    BlockValue* list = BlockValue::createList(nullptr);
    for (const char* t : {"a", "b", "c"}) list->getList()->addObject(BlockValue::createString(t));
    return list;
}

// A running script of one actor (not registered).
// A procedure definition with one parameter.
Block* procedureOf(const char* name, const char* parameterName) {
    // The parameter is a label with a name and an empty text as its value, placed in socket 0 of
    // the definition's own label. The name is what a valueParam reporter with the same name finds
    // during a call, and a call's first argument supplies its value.
    Block* definition = blk("registerFunction", {}, name);
    Label* parameter = Label::create(BlockValue::createString(""));
    parameter->setName(parameterName);
    Label* parameters = Label::create();
    parameters->setNumSockets(1);
    parameters->setSocketAt(0, parameter);
    definition->setLabel(parameters);
    return definition;
}

// The owner has no scripts of its own, and no trigger starts this one, so it is marked running by
// hand. The test must then give it its turns with turn(). The hat block at the top of each stack
// is stepped over within the first turn.
Script* started(Block* top) {
    Sprite* owner = actor("Owner", {});
    Script* script = Script::create(owner, top);
    script->setRunning(true);
    return script;
}

}  // namespace

using ControlBlocks = RuntimeTest;

// A pass of the loop costs one turn, and so does leaving it. The annotation is therefore sampled
// after every turn, to catch each "k / n" while it is showing.
TEST_F(ControlBlocks, RepeatRunsItsBodyOncePerTurnWithAnnotations) {
    struct Case {
        const char* count;
        int runs;
    };
    // The count is cut to a whole number, so "2.7" gives 2 passes. Negative counts and text that
    // is no number give none, and the script still goes on to "end".
    for (Case c : {Case{"3", 3}, Case{"0", 0}, Case{"-1", 0}, Case{"2.7", 2}, Case{"abc", 0}}) {
        capture.clear();
        Block* repeat = withBody(blk("blockControlRepeat", {lit(c.count)}), {printing("x")});
        Script* script = started(stack({blk("registerFlagTrigger"), repeat, printing("end")}));
        std::vector<std::string> annotations;
        // Eight turns leave room to spare: the longest case needs five, namely three passes, the
        // finishing turn and "end".
        for (int t = 0; t < 8 && script->isRunning(); ++t) {
            turn(script);
            annotations.push_back(repeat->getAnnotation());
        }
        EXPECT_EQ(count(printed(), "x"), c.runs) << c.count;
        EXPECT_EQ(count(printed(), "end"), 1) << c.count;
        EXPECT_EQ(repeat->getAnnotation(), "") << c.count;
        if (c.runs == 3) {
            // The finishing turn clears the annotation and yields before "end".
            EXPECT_EQ(annotations, (std::vector<std::string>{"1 / 3", "2 / 3", "3 / 3", "", ""}));
        }
    }
}

// A repeat without a body still spends a turn on each pass, so it cannot rush through its count
// inside a single turn.
TEST_F(ControlBlocks, EmptyRepeatStillEnds) {
    Block* repeat = blk("blockControlRepeat", {lit("3")});
    Script* script = started(stack({blk("registerFlagTrigger"), repeat, printing("end")}));
    int turns = 0;
    while (script->isRunning() && turns < 10) {
        turn(script);
        ++turns;
    }
    EXPECT_EQ(turns, 5);  // three empty passes, the finishing turn, "end"
    EXPECT_EQ(count(printed(), "end"), 1);
    // The loop must take its own entry off the script's stack when it finishes. A leftover entry
    // would be found by whatever unwinds the stack next.
    EXPECT_EQ(script->getStackSize(), 0u);
}

TEST_F(ControlBlocks, ForLoopsOverItsRange) {
    struct Case {
        const char *from, *to, *step;
        std::vector<std::string> seen;
        const char* after;  // the variable after the loop, "" when never set
    };
    // The variable is advanced before the range is checked, so it ends one step past the limit: 1,
    // 4, 7, 10 and then 13, which is over 10. A step that is zero or points away from the end
    // gives no pass and leaves the variable unset. At 2147483647 another +1 does not fit into 32
    // bits, so the variable keeps its last value and the loop ends instead of wrapping round. In
    // the last case -2147483647 + 1 fits, so -2147483646 is stored as usual.
    const Case cases[] = {
        {"1", "10", "3", {"1", "4", "7", "10"}, "13"},
        {"10", "1", "-4", {"10", "6", "2"}, "-2"},
        {"1", "10", "-1", {}, ""},
        {"1", "10", "0", {}, ""},
        // At the ends of the integer range the loop still ends.
        {"2147483646", "2147483647", "1", {"2147483646", "2147483647"}, "2147483647"},
        {"-2147483647", "-2147483648", "-1", {"-2147483647", "-2147483648"}, "-2147483648"},
        {"-2147483648", "-2147483647", "1", {"-2147483648", "-2147483647"}, "-2147483646"},
    };
    for (const Case& c : cases) {
        capture.clear();
        // The loop variable has to be called "i", the key that scriptVar reads.
        Block* loop = withBody(blk("blockControlFor", {lit("i"), lit(c.from), lit(c.to), lit(c.step)}),
                               {printing(TestReporter::make(scriptVar))});
        Script* script = started(stack({blk("registerFlagTrigger"), loop}));
        for (int t = 0; t < 10 && script->isRunning(); ++t) turn(script);
        EXPECT_EQ(printed(), c.seen) << c.from << ".." << c.to << " by " << c.step;
        auto* i = script->getScriptVars()->get<BlockValue>("i");
        // A null pointer here means that the loop never set its variable, which the table writes
        // as "".
        EXPECT_EQ(i ? i->getStdString() : std::string(), c.after);
    }
}

// The list reporter sits directly in the socket, and the loop variable takes each item in list
// order.
TEST_F(ControlBlocks, ForEachOverListsOnly) {
    Block* overList = withBody(blk("blockControlForEach", {TestReporter::make(threeItems), lit("i")}),
                               {printing(TestReporter::make(scriptVar))});
    Script* script = started(stack({blk("registerFlagTrigger"), overList}));
    for (int t = 0; t < 10 && script->isRunning(); ++t) turn(script);
    EXPECT_EQ(printed(), (std::vector<std::string>{"a", "b", "c"}));
    // A text is not split into characters, and a number is not taken as a list of one item. The
    // body is passed over, and the script ends within its first turn, without the extra finishing
    // turn a repeat takes.
    for (const char* notList : {"abc", "12"}) {
        capture.clear();
        Block* loop = withBody(blk("blockControlForEach", {lit(notList), lit("i")}), {printing("body")});
        Script* other = started(stack({blk("registerFlagTrigger"), loop}));
        turn(other);
        EXPECT_TRUE(printed().empty());
        EXPECT_FALSE(other->isRunning());
    }
}

// With an empty body and a condition that stays "true", the while loop gives its turn back on each
// pass, so three calls of turn() return and the script is still on the same block. The annotation
// shows the condition as last evaluated.
TEST_F(ControlBlocks, ConditionLoopsWithEmptyBodies) {
    Script* whileTrue = started(stack({blk("registerFlagTrigger"), blk("blockControlWhile", {lit("true")})}));
    for (int t = 0; t < 3; ++t) turn(whileTrue);
    EXPECT_TRUE(whileTrue->isRunning());
    EXPECT_EQ(whileTrue->getCurrentBlock()->getAnnotation(), "true");
    // With the constant "false" as its condition, this loop has been left by the second turn, and
    // the step after it has run.
    Script* until = started(stack({blk("registerFlagTrigger"), blk("blockControlRepeatUntil", {lit("false")}), printing("out")}));
    turn(until);
    turn(until);
    EXPECT_EQ(count(printed(), "out"), 1);
}

// Choosing a branch costs no turn. Two conditionals, their bodies and the last print all run
// inside the single turn() below, after which the script has ended.
TEST_F(ControlBlocks, BranchesDoNotYield) {
    Block* ifElse = blk("blockControlIfElse", {lit("false")});
    ifElse->setNumContainers(3);
    // Container 0 belongs to the condition in the block's own socket. Each later container has a
    // label of its own, added in order: the first label holds the "true" for container 1, and the
    // empty one marks container 2 as the plain else. Here "false" rejects "then", "true" picks
    // "else if", and the else is not looked at.
    ifElse->setContainerAt(0, printing("then"));
    ifElse->setContainerAt(1, printing("else if"));
    ifElse->setContainerAt(2, printing("else"));
    Label* elseIf = Label::create();
    elseIf->setNumSockets(1);
    elseIf->setSocketAt(0, lit("true"));
    ifElse->addContainerLabel(elseIf);
    ifElse->addContainerLabel(Label::create());
    Block* plainIf = withBody(blk("blockControlIf", {lit("true")}), {printing("if")});
    Script* script = started(stack({blk("registerFlagTrigger"), ifElse, plainIf, printing("end")}));
    turn(script);
    EXPECT_EQ(printed(), (std::vector<std::string>{"else if", "if", "end"}));
    EXPECT_FALSE(script->isRunning());
    // The annotation shows the condition that was decisive, the "true" of the else-if, and not the
    // "false" tested before it.
    EXPECT_EQ(ifElse->getAnnotation(), "true");
    // The reporter form has no branches to run. It hands back its second or third socket, and can
    // be evaluated even though the script has already ended.
    Label* pick = rep("valueControlIfElse", {lit("false"), lit("yes"), lit("no")});
    EXPECT_EQ(script->evaluateExpression(pick)->getStdString(), "no");
}

TEST_F(ControlBlocks, BreakAndContinueInNestedLoops) {
    // The break stands in the first of five passes and leaves the inner loop only. The outer body
    // carries on with "after" and then makes its second pass, so each name appears twice.
    Block* inner = withBody(blk("blockControlRepeat", {lit("5")}), {printing("inner"), blk("blockControlBreak"), printing("never")});
    Block* outer = withBody(blk("blockControlRepeat", {lit("2")}), {printing("outer"), inner, printing("after")});
    Script* script = started(stack({blk("registerFlagTrigger"), outer, printing("end")}));
    for (int t = 0; t < 20 && script->isRunning(); ++t) turn(script);
    EXPECT_EQ(printed(), (std::vector<std::string>{"outer", "inner", "after", "outer", "inner", "after", "end"}));

    capture.clear();
    // Continue drops the rest of the body but still uses up the pass, giving three times "a"
    // before the surrounding loop prints "b". If it acted on the outer loop instead, "b" would
    // never appear.
    Block* skipping = withBody(blk("blockControlRepeat", {lit("3")}), {printing("a"), blk("blockControlContinue"), printing("never")});
    Block* around = withBody(blk("blockControlRepeat", {lit("2")}), {skipping, printing("b")});
    Script* other = started(stack({blk("registerFlagTrigger"), around}));
    for (int t = 0; t < 30 && other->isRunning(); ++t) turn(other);
    EXPECT_EQ(printed(), (std::vector<std::string>{"a", "a", "a", "b", "a", "a", "a", "b"}));
}

TEST_F(ControlBlocks, WaitsAndWaitUntil) {
    // A duration that is no number ("abc" is NaN) would be a deadline never
    // reached: it waits no time, as 0 does.
    actor("Cat", {stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("abc")}), printing("not a number")}),
                  stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("0")}), printing("at once")}),
                  stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("10")}), printing("later")})});
    rt->triggerFlag();
    // 120 frames are two seconds of virtual time. That is ample for the two waits without a
    // duration and far short of the ten seconds of the third, which keeps the runtime running.
    frames(120);
    EXPECT_EQ(count(printed(), "not a number"), 1);
    EXPECT_EQ(count(printed(), "at once"), 1);
    EXPECT_EQ(count(printed(), "later"), 0);
    EXPECT_TRUE(rt->isRunning());
}

TEST_F(ControlBlocks, AWaitIsOverInTheFrameItsTimeIsReached) {
    // Frame k is at k/60 s: a wait started in frame 0 that ends on a frame is
    // over in that very frame, one just past it in the next.
    struct Case {
        const char* seconds;
        int64_t overInFrame;
    };
    engine::Clock& clock = engine::Clock::instance();
    // The expected frame is seconds × 60, rounded up when it falls between two frames. 0.25 × 60 =
    // 15 exactly, so the wait is over in frame 15; 0.24 gives 14.4 and also ends in 15, while
    // 0.251 gives 15.06 and ends in 16. Values such as 0.05 and 0.1 have no exact binary form, so
    // they show whether rounding costs a frame.
    for (Case c : {Case{"0.05", 3}, Case{"0.1", 6}, Case{"0.24", 15}, Case{"0.25", 15}, Case{"0.251", 16},
                   Case{"0.5", 30}, Case{"1", 60}, Case{"2.5", 150}}) {
        // Every case has to begin at frame 0, because the expected number is compared with the
        // clock's own frame index and not with a difference.
        clock.useVirtualTime();
        Script* script = started(stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit(c.seconds)})}));
        // Stays at -1 if the wait is not over within 200 frames; the longest case needs 150.
        int64_t over = -1;
        for (int frame = 0; frame < 200 && over < 0; ++frame) {
            turn(script);
            // The index is read before the clock moves on, so it names the frame in which the
            // script ended and not the one after it.
            if (!script->isRunning()) over = clock.getFrameIndex();
            clock.advanceFrame();
        }
        EXPECT_EQ(over, c.overInFrame) << "wait " << c.seconds;
    }
}

// The sender must outlast the slowest receiver, whichever actor that one belongs to. The waits of
// 0.1, 0.2 and 0.5 seconds put the lines in order of time, not in the order the scripts were
// added, and 0.5 seconds make 30 frames, the least that can pass before "done".
TEST_F(ControlBlocks, BroadcastAndWaitWaitsForEveryReceiver) {
    Block* sender = stack({blk("registerFlagTrigger"), blk("blockControlBroadcastWait", {lit("go")}), printing("done")});
    auto receiver = [](const char* seconds, const char* text) {
        return stack({blk("registerBroadcastTrigger", {lit("go")}), blk("blockControlWait", {lit(seconds)}), printing(text)});
    };
    actor("Cat", {sender, receiver("0.2", "cat"), receiver("0.5", "cat2")});
    actor("Dog", {receiver("0.1", "dog")});
    rt->triggerFlag();
    int frame = 0;
    while (count(printed(), "done") == 0 && frame < 100) {
        frames();
        ++frame;
    }
    EXPECT_EQ(printed(), (std::vector<std::string>{"dog", "cat", "cat2", "done"}));
    EXPECT_GE(frame, 30);
}

TEST_F(ControlBlocks, BroadcastRestartsRunningReceiversButBroadcastAndWaitDoesNot) {
    Block* receiver = stack({blk("registerBroadcastTrigger", {lit("go")}), printing("got"), blk("blockControlWait", {lit("1")})});
    actor("Cat", {receiver});
    rt->broadcastEvent("go");
    frames();
    // The receiver is the only script the runtime has started so far, so it stands at position 0.
    Script* listening = rt->getRunningScripts()->at<Script>(0);
    Block* sender = stack({blk("registerFlagTrigger"), blk("blockControlBroadcastWait", {lit("go")}),
                           blk("blockControlBroadcast", {lit("go")}), printing("sent")});
    Script* script = started(sender);
    turn(script);  // broadcast and wait: the running receiver keeps waiting
    // The data belongs to the wait in progress. Still having it, together with a single "got",
    // shows that the script was left where it was and not sent back to its hat.
    EXPECT_NE(listening->getData(), nullptr);
    EXPECT_EQ(count(printed(), "got"), 1);
    // The receiver waits one second, which is 60 frames. One frame more makes sure it has finished
    // before the sender gets its next turn.
    frames(61);
    turn(script);  // the receiver is done: the wait ends (and yields)
    turn(script);  // plain broadcast restarts it
    EXPECT_EQ(count(printed(), "sent"), 1);
    frames();
    EXPECT_EQ(count(printed(), "got"), 2);
}

// The receiver sleeps for 0.1 seconds before it reads the value and the source, so both must stay
// with the script across turns. Dog listens for the same message but is not the target, hence no
// "dog got it", and "sent" comes only after Cat has finished.
TEST_F(ControlBlocks, MessageToAnActorCarriesValueAndSource) {
    Block* receiver = stack({blk("registerBroadcastTrigger", {lit("go")}), blk("blockControlWait", {lit("0.1")}),
                             printing(rep("valueControlMessageValue")), printing(rep("valueControlMessageSource"))});
    Block* other = stack({blk("registerBroadcastTrigger", {lit("go")}), printing("dog got it")});
    Block* sender = stack({blk("registerFlagTrigger"), blk("blockControlPostMessageAndWait", {lit("go"), lit("Cat"), lit("5")}),
                           printing("sent")});
    actor("Cat", {receiver});
    actor("Dog", {other, sender});
    rt->triggerFlag();
    frames(12);
    EXPECT_EQ(printed(), (std::vector<std::string>{"5", "Dog", "sent"}));
    // The listener hears of the message once, with its value appended, even though it was
    // addressed to a single actor.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "broadcast go 5"), 1);
}

TEST_F(ControlBlocks, TurboModeByMessage) {
    // A message with this name and this target is handled by the runtime itself while the step
    // runs, so one turn is enough and no frame is needed.
    auto send = [&](const char* value) {
        Script* script = started(stack({blk("registerFlagTrigger"),
                                        blk("blockControlPostMessage", {lit("turboMode"), lit("QuiblyRuntime"), lit(value)})}));
        turn(script);
    };
    send("true");
    EXPECT_EQ(rt->getRunMode(), RUN_MODE_TURBO);
    // "yes" does not count as true here. It switches turbo mode off again instead of leaving the
    // mode as it was.
    send("yes");
    EXPECT_EQ(rt->getRunMode(), RUN_MODE_NORMAL);
}

TEST_F(ControlBlocks, Stops) {
    struct Case {
        const char* option;
        bool callerGoesOn;   // the stopping script continues
        bool otherStops;     // the other script of the same actor
        bool dogStops;       // a script of another actor
    };
    // Outside a procedure, "this script" and "function call chain" have the same effect: the
    // caller ends and nobody else is touched. "other scripts in actor" spares both the caller and
    // Dog, and "all" ends everything.
    const Case cases[] = {
        {"all", false, true, true},
        {"this script", false, false, false},
        {"other scripts in actor", true, true, false},
        {"function call chain", false, false, false},
    };
    for (const Case& c : cases) {
        // Each case adds a new Cat and a new Dog, so the actors and scripts of the case before
        // must be gone first.
        rt->reset();
        capture.clear();
        auto forever = [](const char* text) {
            return stack({blk("registerFlagTrigger"), withBody(blk("blockControlForever"), {printing(text)})});
        };
        // The wait of 0.05 seconds is three frames, so all the endless loops are running before
        // the stop happens. The loop after the stop prints only if the caller was allowed to go
        // on.
        Block* stopper = stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("0.05")}),
                                blk("blockControlStop", {lit(c.option)}), withBody(blk("blockControlForever"), {printing("caller")})});
        actor("Cat", {stopper, forever("other")});
        actor("Dog", {forever("dog")});
        rt->triggerFlag();
        frames(6);
        // Lines from before the stop would hide its effect. After six frames the stop is done, and
        // whatever prints in the next two frames has survived it.
        capture.clear();
        frames(2);
        EXPECT_EQ(count(printed(), "caller") > 0, c.callerGoesOn) << c.option;
        EXPECT_EQ(count(printed(), "other") == 0, c.otherStops) << c.option;
        EXPECT_EQ(count(printed(), "dog") == 0, c.dogStops) << c.option;
    }
}

// The same option that ends a script at its top level acts as a return inside a procedure: the
// rest of the procedure is skipped and the caller continues with "back".
TEST_F(ControlBlocks, StopInsideAProcedureReturnsFromIt) {
    Block* definition = stack({blk("registerFunction", {}, "inner"), printing("in"),
                               blk("blockControlStop", {lit("this script")}), printing("never")});
    Block* main = stack({blk("registerFlagTrigger"), blk("blockControlCall", {}, "inner"), printing("back")});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"in", "back"}));
}

TEST_F(ControlBlocks, RecursiveReporterWithParametersAndReturn) {
    // fact(n) = n > 0 ? n * fact(n - 1) : 1
    Block* definition = procedureOf("fact", "n");
    // n and call are functions because every place in the expression needs a label of its own.
    auto n = [] { return rep("valueParam", {}, "n"); };
    auto call = [](Label* argument) { return rep("valueControlCall", {argument}, "fact"); };
    Block* body = withBody(blk("blockControlIf", {TestReporter::make(positive, {n()})}),
                           {blk("blockControlReturn", {TestReporter::make(times, {n(), call(TestReporter::make(minusOne, {n()}))})})});
    // The return inside the if leaves the whole procedure, so this last one is reached only for n
    // = 0. From there the results build up as 1, 1, 2, 6, 24 and 120.
    stack({definition, body, blk("blockControlReturn", {lit("1")})});
    // A reporter that names an unknown procedure reports it and yields nil, so "not found:
    // missing" comes before the "null" that the print step writes.
    Block* main = stack({blk("registerFlagTrigger"), printing(call(lit("5"))), printing(rep("valueControlCall", {}, "missing"))});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    // One frame is enough, because a reporter procedure runs to its end while the socket is being
    // evaluated, recursion included.
    frames();
    EXPECT_EQ(printed(), (std::vector<std::string>{"120", "not found: missing", "null"}));
    EXPECT_FALSE(rt->isRunning());
}

// Operators read parameters where the call holds them, also when the other
// socket calls the procedure again.
TEST_F(ControlBlocks, OperatorsReadParametersOfTheirOwnCall) {
    // down(n) = n < 1 ? 0 : n - down(n - 1) * 2
    Block* definition = procedureOf("down", "n");
    auto n = [] { return rep("valueParam", {}, "n"); };
    auto call = [](Label* argument) { return rep("valueControlCall", {argument}, "down"); };
    Block* stop = withBody(blk("blockControlIf", {rep("valueOpLess", {n(), lit("1")})}), {blk("blockControlReturn", {lit("0")})});
    Label* rest = rep("valueOpMultiply", {call(rep("valueOpSubtract", {n(), lit("1")})), lit("2")});
    // The first socket reads n while the second calls down again, which sets an n of its own. If
    // the innermost n = 0 showed through, down(1) would be 0 - 0 * 2 = 0 instead of 1.
    stack({definition, stop, blk("blockControlReturn", {rep("valueOpSubtract", {n(), rest})})});
    // The second print reads n outside any call. The empty text counts as 0 in the addition, so 3
    // + "" stays 3.
    Block* main = stack({blk("registerFlagTrigger"), printing(call(lit("4"))), printing(rep("valueOpAdd", {call(lit("3")), n()}))});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    frames();
    // down(1) = 1, down(2) = 0, down(3) = 3, down(4) = -2; outside a call n reads as "".
    EXPECT_EQ(printed(), (std::vector<std::string>{"-2", "3"}));
}

// The call step is over only when the procedure's loop has made both passes, although that loop
// gives up its turn in between. An unknown name is reported and stepped over, so "after" still
// runs.
TEST_F(ControlBlocks, CommandProcedureRunsAsPartOfTheCaller) {
    Block* definition = stack({blk("registerFunction", {}, "hello"), printing("hello"),
                               withBody(blk("blockControlRepeat", {lit("2")}), {printing("loop")})});
    Block* main = stack({blk("registerFlagTrigger"), blk("blockControlCall", {}, "hello"), blk("blockControlCall", {}, "nothing"),
                         printing("after")});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    frames(2);
    EXPECT_EQ(printed(), (std::vector<std::string>{"hello", "loop", "loop", "not found: nothing", "after"}));
}

TEST_F(ControlBlocks, MemberAndLibraryCalls) {
    Block* dogSays = stack({blk("registerFunction", {}, "speak"), printing(rep("valueControlIsClone"))});
    Sprite* dog = actor("Dog", {dogSays});
    (void)dog;
    // A library is a sprite that is given to addLibrary() and not added as an actor. Its
    // procedures are reached by the library's name and the procedure's name joined with "::".
    Sprite* library = Sprite::create();
    library->setLibraryName("lib");
    library->getScripts()->addObject(stack({blk("registerFunction", {}, "shout"), printing("shout")}));
    rt->addLibrary(library);
    // A procedure missing from a known library and a name without any library are both reported
    // with the full text of the call, and the script continues after each.
    Block* main = stack({blk("registerFlagTrigger"), blk("blockControlCallMember", {lit("Dog"), lit("speak")}),
                         blk("blockControlCallLibrary", {}, "lib::shout"), blk("blockControlCallLibrary", {}, "lib::none"),
                         blk("blockControlCallLibrary", {}, "nolib"), printing("end")});
    actor("Cat", {main});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"false", "shout", "not found: lib::none", "not found: nolib", "end"}));
}

// Fifty passes would take fifty turns, more than a script gets in one frame. Inside this block the
// turns are not given up, so the loop and the step after it finish in a single frame.
TEST_F(ControlBlocks, DoUntilDoneRunsItsBodyInOneTurn) {
    Block* blocking = withBody(blk("blockControlRequestBlocking"),
                               {withBody(blk("blockControlRepeat", {lit("50")}), {printing("x")})});
    actor("Cat", {stack({blk("registerFlagTrigger"), blocking, printing("end")})});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(count(printed(), "x"), 50);
    EXPECT_EQ(count(printed(), "end"), 1);
}

TEST_F(ControlBlocks, ClonesStartTheirCloneScripts) {
    // The clone's script deletes its own actor and must stop at that step, so "never" stays
    // unprinted.
    Block* startup = stack({blk("registerCloned"), printing(rep("valueControlIsClone")), blk("blockControlDeleteActor"), printing("never")});
    // Deleting an actor that is no clone ends this script, hence no "not a clone", but the actor
    // itself stays, as the sprite count at the end shows. Before that, the name of the clone
    // "Cat1" leads back to the actor it was made from, "Cat".
    Block* make = stack({blk("registerFlagTrigger"), blk("blockControlCloneActor", {lit("self")}),
                         printing(rep("valueControlLastClonedActor")),
                         printing(rep("valueControlCloneName", {lit("Cat1")})), blk("blockControlDeleteActor"), printing("not a clone")});
    actor("Cat", {startup, make});
    // The stage cannot be cloned. The step does nothing, the last cloned actor reads as an empty
    // text, and the script goes on to "stage done".
    Block* stageClone = stack({blk("registerFlagTrigger"), blk("blockControlCloneActor", {lit("self")}),
                               printing(rep("valueControlLastClonedActor")), printing("stage done")});
    rt->getBackground()->getScripts()->addObject(stageClone);
    // The script was added straight to the stage's list, so the stage has to be registered before
    // the flag can find it.
    rt->registerScripts(rt->getBackground());
    rt->triggerFlag();
    frames(3);
    // The creating script ends at position 0, so the clone's script (now
    // second) has its turn before the stage's.
    EXPECT_EQ(printed(), (std::vector<std::string>{"Cat1", "Cat", "true", "", "stage done"}));
    EXPECT_EQ(rt->getSpriteByName("Cat1"), nullptr);  // deleted and purged
    // Only Cat is left; the stage is not part of this count.
    EXPECT_EQ(rt->getSpriteCount(), 1);
}

TEST_F(ControlBlocks, ScriptVariablesUtilityAndComments) {
    // A variable can be declared by a plain text or by a named variable label. The step must
    // create both kinds, as the two hasKey() checks confirm.
    Label* named = rep("valueScriptVar", {}, "b");
    Block* vars = blk("blockControlScriptVar", {lit("a"), named});
    // The placeholders are numbered from the socket after the template, so {1} is "x" and {2} is
    // "y". A placeholder may appear more than once.
    Label* text = rep("valueControlLanguageWithDefault", {lit("id"), lit("{1} and {2} and {1}"), lit("x"), lit("y")});
    // An inline comment and the debug steps let the script pass, and print joins its two sockets
    // into one line, "pq". A blockComment holds the script where it is, so the last print is never
    // reached.
    Block* main = stack({blk("registerFlagTrigger"), vars, printing(text), blk("blockInlineComment"), blk("blockControlDebugBreak"),
                         blk("blockControlDebugBreakOn", {lit("true")}), blk("blockControlPrint", {lit("p"), lit("q")}),
                         blk("blockComment"), printing("never")});
    actor("Cat", {main});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"x and y and x", "pq"}));
    Script* script = rt->getRunningScripts()->at<Script>(0);
    EXPECT_TRUE(script->getScriptVars()->hasKey("a"));
    EXPECT_TRUE(script->getScriptVars()->hasKey("b"));
    EXPECT_TRUE(rt->isRunning());  // stays on the comment for good
}

// A script of flow and event rows built in memory, run frame by frame.
TEST_F(ControlBlocks, ScriptRunsFrameByFrameWithListenerEvents) {
    // Each pass waits 0.02 seconds, which is 1.2 frames and so takes two. Three passes therefore
    // need at least six frames.
    Block* loop = withBody(blk("blockControlRepeat", {lit("3")}),
                           {printing(rep("valueControlIfElse", {rep("valueControlIsClone"), lit("clone"), lit("actor")})),
                            blk("blockControlWait", {lit("0.02")})});
    actor("Cat", {stack({blk("registerFlagTrigger"), loop, blk("blockControlBroadcast", {lit("over")})})});
    // Adding the actor may already have recorded events. They are dropped so that "started" can be
    // expected as the first one.
    recorder.events.clear();
    rt->triggerFlag();
    int frame = 0;
    while (rt->isRunning() && frame < 30) {
        frames();
        ++frame;
    }
    EXPECT_EQ(printed(), (std::vector<std::string>{"actor", "actor", "actor", "no receiver for message: over"}));
    EXPECT_EQ(recorder.events.front(), "started");
    // The message is reported to the listener even though no script receives it. The end of the
    // cycle follows, and "stopped" comes last, once the final script has ended.
    EXPECT_EQ(recorder.events[recorder.events.size() - 3], "broadcast over");
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "endOfCycle");
    EXPECT_EQ(recorder.events.back(), "stopped");
    EXPECT_GE(frame, 6);
}

TEST_F(ControlBlocks, ReporterProcedureIsBoundedInTime) {
    // The wait inside reads the clock at every step, so the virtual clock's
    // guard moves time on quickly.
    Block* definition = stack({blk("registerFunction", {}, "spin"),
                               withBody(blk("blockControlForever"), {blk("blockControlWait", {lit("0.001")})})});
    Block* main = stack({blk("registerFlagTrigger"), printing(rep("valueControlCall", {}, "spin")), printing("after")});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    double before = Utils::now();
    frames();
    // The endless procedure is not given up earlier than 1000 units of Utils::now(). The call then
    // yields nil, which is the "null" checked below, and control returns to the test although
    // frames() was asked for one frame only.
    EXPECT_GE(Utils::now() - before, 1000.0);
    ASSERT_FALSE(printed().empty());
    EXPECT_EQ(printed()[0], "null");
}

// Both procedures are left at once and the script itself goes on. "this script" in the same place
// would return from inner only, and outer would then print "never either".
TEST_F(ControlBlocks, StopFunctionCallChainReturnsFromEveryProcedure) {
    Block* inner = stack({blk("registerFunction", {}, "inner"), printing("inner"),
                          blk("blockControlStop", {lit("function call chain")}), printing("never")});
    Block* outer = stack({blk("registerFunction", {}, "outer"), blk("blockControlCall", {}, "inner"), printing("never either")});
    Block* main = stack({blk("registerFlagTrigger"), blk("blockControlCall", {}, "outer"), printing("back")});
    actor("Cat", {inner, outer, main});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"inner", "back"}));
}

TEST_F(ControlBlocks, JumpsOutsideTheirConstructs) {
    struct Case {
        const char* step;
        std::vector<std::string> seen;
    };
    // Outside any loop, continue ends the script; outside any procedure,
    // return lets it go on (the stack is empty).
    for (const Case& c : {Case{"blockControlContinue", {"before"}}, Case{"blockControlBreak", {"before"}},
                          Case{"blockControlReturn", {"before"}}}) {
        capture.clear();
        Script* script = started(stack({blk("registerFlagTrigger"), printing("before"), blk(c.step), printing("after")}));
        for (int t = 0; t < 4 && script->isRunning(); ++t) turn(script);
        // None of the three steps gets as far as "after" at the top level of a script, return
        // included.
        EXPECT_EQ(printed(), c.seen) << c.step;
        EXPECT_FALSE(script->isRunning()) << c.step;
    }
}

TEST_F(ControlBlocks, ForeverIfAndWaitUntil) {
    Block* foreverIf = withBody(blk("blockControlForeverIf", {lit("true")}), {printing("body")});
    Script* script = started(stack({blk("registerFlagTrigger"), foreverIf}));
    for (int t = 0; t < 3; ++t) turn(script);
    EXPECT_EQ(count(printed(), "body"), 2);  // entered on a turn, run on the next
    EXPECT_TRUE(script->isRunning());
    capture.clear();
    // The script's owner is not a clone, so the condition stays false and the wait never ends.
    Script* waiting = started(stack({blk("registerFlagTrigger"), blk("blockControlWaitUntil", {rep("valueControlIsClone")}), printing("never")}));
    for (int t = 0; t < 3; ++t) turn(waiting);
    EXPECT_TRUE(printed().empty());
    // The condition must be evaluated again on every turn. If the script were left set to skip its
    // sockets, the wait would keep looking at its first result and could never notice a change.
    EXPECT_FALSE(waiting->isSkipArgCompute());
}

TEST_F(ControlBlocks, MessageTargets) {
    auto receiver = [](const char* text) { return stack({blk("registerBroadcastTrigger", {lit("go")}), printing(text)}); };
    Sprite* cat = actor("Cat", {receiver("cat")});
    actor("Dog", {receiver("dog")});
    rt->getBackground()->getScripts()->addObject(receiver("stage"));
    rt->registerScripts(rt->getBackground());
    struct Case {
        const char* target;
        std::vector<std::string> seen;
    };
    // The target may be a keyword or a name: "self" is the sender's own actor, and "stage" and
    // "Stage" both reach the background. An unknown name gives two lines, one for the absent
    // receiver and one for the name.
    for (const Case& c : {Case{"any", {"cat", "dog", "stage"}}, Case{"self", {"cat"}}, Case{"stage", {"stage"}},
                          Case{"Dog", {"dog"}}, Case{"Stage", {"stage"}},
                          Case{"Nobody", {"no receiver for message: go", "not found: Nobody"}}}) {
        // Built by hand and not with started(), because "self" has to mean this Cat, the one that
        // has a receiver.
        Script* sender = Script::create(cat, stack({blk("registerFlagTrigger"),
                                                    blk("blockControlPostMessage", {lit("go"), lit(c.target), lit("")})}));
        sender->setRunning(true);
        capture.clear();
        turn(sender);
        frames();
        std::vector<std::string> seen = printed();
        // The test is about who gets the message, not in which order, so the lines are sorted to
        // match the sorted lists above.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.seen) << c.target;
    }
}

TEST_F(ControlBlocks, TwoBroadcastsOfOneMessageBothWaitForTheReceiver) {
    Block* receiver = stack({blk("registerBroadcastTrigger", {lit("go")}), printing("got"), blk("blockControlWait", {lit("0.2")}),
                             printing("receiver done")});
    auto sender = [](const char* text) {
        return stack({blk("registerFlagTrigger"), blk("blockControlBroadcastWait", {lit("go")}), printing(text)});
    };
    actor("Cat", {receiver, sender("first"), sender("second")});
    rt->triggerFlag();
    // Thirty frames are half a second, well beyond the receiver's wait of 0.2 seconds.
    for (int f = 0; f < 30; ++f) frames();
    // Started once (the second broadcast finds it running), and both senders
    // go on only after it has finished.
    EXPECT_EQ(count(printed(), "got"), 1);
    // The size is asserted first because the next line reads position 1. The four lines are "got",
    // "receiver done" and one from each sender; which sender comes first is left open.
    ASSERT_EQ(printed().size(), 4u);
    EXPECT_EQ(printed()[1], "receiver done");
    EXPECT_EQ(count(printed(), "first"), 1);
    EXPECT_EQ(count(printed(), "second"), 1);
}

TEST_F(ControlBlocks, DoUntilDoneAroundForeverHoldsAFrameOnlySoLong) {
    ScopedRunLimits limits;
    // The body never finishes, so only this limit can end the frame. A hold of 1 ms keeps the test
    // quick.
    runLimits().heldFrameMs = 1;
    Block* blocking = withBody(blk("blockControlRequestBlocking"), {withBody(blk("blockControlForever"), {blk("blockInlineComment")})});
    actor("Cat", {stack({blk("registerFlagTrigger"), blocking}), stack({blk("registerFlagTrigger"), printing("other")})});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(count(printed(), "other"), 1);  // the other script still had its turn
    EXPECT_TRUE(rt->isRunning());
}

// The innermost call reports "too deep" and yields nil, which every return above it passes on. So
// there is one report and one "null", and the script lives on to print "after". Without a bound
// the nested evaluation would use up the native stack.
TEST_F(ControlBlocks, EndlessReporterRecursionStopsAtADepth) {
    Block* definition = stack({blk("registerFunction", {}, "again"), blk("blockControlReturn", {rep("valueControlCall", {}, "again")})});
    Block* main = stack({blk("registerFlagTrigger"), printing(rep("valueControlCall", {}, "again")), printing("after")});
    actor("Cat", {definition, main});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(printed(), (std::vector<std::string>{"too deep: again", "null", "after"}));
}

TEST_F(ControlBlocks, AScriptRestartedByItsOwnMessageBeginsAgainAtItsNextTurn) {
    // Each receiver counts its starts and sends the message that starts it,
    // directly or from inside a reporter procedure. Restarted inside its own
    // step, it gives up its turn and begins at the hat at the next one: one
    // start per turn, 19 turns a frame, and the frame ends.
    // Held: the frames drain what nobody keeps.
    engine::RefPtr<Block> resend = stack({blk("registerFunction", {}, "resend"), blk("blockControlBroadcast", {lit("again")}),
                                          blk("blockControlReturn", {lit("1")})});
    // The step under test is kept by a RefPtr for the same reason as resend above: later cases
    // must outlive the frames run by earlier ones.
    struct Case {
        const char* message;
        engine::RefPtr<Block> send;
        bool onStage;
    } cases[] = {
        {"go", blk("blockControlBroadcast", {lit("go")}), false},
        {"go", blk("blockControlPostMessage", {lit("go"), lit("self"), lit("")}), false},
        {"go", blk("blockControlPostMessageAndWait", {lit("go"), lit("self"), lit("")}), false},
        {"go", blk("blockControlPostMessage", {lit("go"), lit("Stage"), lit("")}), true},
        {"again", blk("blockVarSet", {lit("x"), rep("valueControlCall", {}, "resend")}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send->getStepInfo()->stepName);
        // The counter goes up before the message is sent, so n counts the starts. The print after
        // the sending step would show that the script went on after it had been restarted.
        Block* receiver = stack({blk("registerBroadcastTrigger", {lit(c.message)}), blk("blockVarChangeBy", {lit("n"), lit("1")}),
                                 c.send, blk("blockControlPrint", {lit("never")})});
        Sprite* owner = c.onStage ? rt->getBackground() : actor("Cat", {});
        owner->getScripts()->addObject(receiver);
        // Every case gets its own copy of the procedure, and the held original stays out of the
        // actors that init() clears away.
        owner->getScripts()->addObject(resend->clone());
        owner->getVariables()->setObject(BlockValue::createInteger(0), "n");
        rt->registerScripts(owner);
        capture.clear();
        rt->broadcastEvent(c.message);
        // The first ten frames let the chain of restarts settle, and only the next ten are
        // measured: 19 starts × 10 frames = 190.
        frames(10);
        double before = owner->getVariables()->get<BlockValue>("n")->getDouble();
        frames(10);
        EXPECT_EQ(owner->getVariables()->get<BlockValue>("n")->getDouble() - before, 190);
        // The text after << is evaluated only if the check fails, and then there is at least one
        // line, so front() is not called on an empty list.
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();  // no "never", no "not found: Stage"
        // Starts over with an empty runtime; otherwise the receivers of this case would answer the
        // next case's message as well.
        rt->init("/tmp/quibly-runtime-test");
    }
}

TEST_F(ControlBlocks, StopAllOrDeletingTheCloneInsideAReporterEndsTheCallerAtOnce) {
    Block* halt = stack({blk("registerFunction", {}, "halt"), blk("blockControlStopAll"), blk("blockControlReturn", {lit("1")})});
    Block* loud = stack({blk("registerFunction", {}, "loud"), printing("loud ran"), blk("blockControlReturn", {lit("2")})});
    // Joins two procedure calls in one socket. The first stops everything, so the second must not
    // run: no "loud ran" is printed, and both halves read as nil, which makes "nullnull".
    Label* callTwo = [](const char* first) {
        return rep("valueOpJoin", {rep("valueControlCall", {}, first), rep("valueControlCall", {}, "loud")});
    }("halt");
    // The step that stopped everything finishes with nil (and runs no other
    // procedure); nothing after it runs, nor any other script.
    Block* main = stack({blk("registerFlagTrigger"), withBody(blk("blockControlForever"), {printing(callTwo), printing("after")})});
    // Its wait ends after six frames, so it would print within the twenty frames below if the stop
    // had missed it.
    Block* other = stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("0.1")}), printing("other")});
    actor("Cat", {halt, loud, main, other});
    rt->triggerFlag();
    frames(20);
    EXPECT_EQ(printed(), (std::vector<std::string>{"nullnull"}));
    EXPECT_FALSE(rt->isRunning());

    // A clone that deletes itself inside a reporter ends at once too.
    rt->init("/tmp/quibly-runtime-test");
    capture.clear();
    // The return after the deletion is not carried out, so the clone's print step shows "null" and
    // not "1", and "after" does not follow.
    Block* erase = stack({blk("registerFunction", {}, "erase"), blk("blockControlDeleteActor"), blk("blockControlReturn", {lit("1")})});
    Block* startup = stack({blk("registerCloned"), printing(rep("valueControlCall", {}, "erase")), printing("after")});
    actor("Dog", {erase, startup, stack({blk("registerFlagTrigger"), blk("blockControlCloneActor", {lit("self")})})});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"null"}));
    EXPECT_EQ(rt->getSpriteByName("Dog1"), nullptr);  // deleted and purged
    EXPECT_FALSE(rt->isRunning());
}
