// Reporter procedures reuse the frame of an earlier call at the same depth
// (its end marker, argument and script-variable tables). These cases check
// that nothing of an earlier call shows through in a later one, that a value
// a call returns stays good while a sibling call runs, and that a call which
// ended early does not lend its frame to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/RuntimeFixture.h"

using namespace runtime;
using namespace quibly_test;

namespace {

Block* printing(Label* value) { return blk("blockControlPrint", {value}); }

// A procedure definition with these parameters.
Block* definition(const char* name, const std::vector<const char*>& parameters) {
    Block* hat = blk("registerFunction", {}, name);
    Label* label = Label::create();
    if (!parameters.empty()) {
        label->setNumSockets(static_cast<int>(parameters.size()));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            Label* parameter = Label::create(BlockValue::createString(""));
            parameter->setName(parameters[i]);
            label->setSocketAt(static_cast<int>(i), parameter);
        }
    }
    hat->setLabel(label);
    return hat;
}

Label* param(const char* name) { return rep("valueParam", {}, name); }
Label* call(const char* name, const std::vector<Label*>& arguments = {}) { return rep("valueControlCall", arguments, name); }
Label* join(Label* a, Label* b) { return rep("valueOpJoin", {a, b}); }
Block* returning(Label* value) { return blk("blockControlReturn", {value}); }

// The keys of the argument table in force, in order, joined by commas.
BlockValue* argumentKeys(Script* script, const StepArgs&) {
    std::string keys;
    for (const auto& entry : *script->getFnArgs()) keys += (keys.empty() ? "" : ",") + entry.first;
    return BlockValue::createString(keys.c_str());
}

}  // namespace

using ReporterCalls = RuntimeTest;

TEST_F(ReporterCalls, AnEarlierCallsParametersAndScriptVariablesDoNotShowThrough) {
    // pair(a, b) keeps a script variable t; single(x) looks for a, b and t.
    Block* pair = stack({definition("pair", {"a", "b"}), blk("blockControlScriptVar", {lit("t")}),
                         blk("blockVarSet", {lit("t"), lit("kept")}), returning(join(param("a"), param("b")))});
    Block* single = stack({definition("single", {"x"}),
                           returning(join(param("x"), join(param("a"), join(rep("valueVar", {}, "b"),
                                                                            rep("valueScriptVar", {}, "t")))))});
    Block* main = stack({blk("registerFlagTrigger"), printing(call("pair", {lit("1"), lit("2")})),
                         printing(call("pair", {lit("3")})), printing(call("single", {lit("x")})),
                         printing(call("pair", {lit("5"), lit("6")}))});
    actor("Cat", {pair, single, main});
    rt->triggerFlag();
    frames();
    // A missing argument is the empty string; the script variable of pair is
    // gone in single (the shared nil), and "b" is no variable there.
    EXPECT_EQ(printed(), (std::vector<std::string>{"12", "3", "xnull", "56"}));
}

TEST_F(ReporterCalls, ArgumentTablesHoldTheParametersInOrderAtEveryCall) {
    // Each call's table lists the parameters in their order, as a new table
    // would: whichever values change between calls (g does, h does not), and
    // after a body has changed a parameter (which moves it to the end).
    auto keysAndValues = [] { return join(TestReporter::make(argumentKeys), join(param("a"), param("b"))); };
    Block* both = stack({definition("both", {"a", "b"}), returning(keysAndValues())});
    Block* changing = stack({definition("changing", {"a", "b"}), blk("blockVarChangeBy", {lit("a"), lit("10")}),
                             returning(keysAndValues())});
    Label* g = rep("valueVar", {}, "g");
    Label* h = rep("valueVar", {}, "h");
    Block* loop = withBody(blk("blockControlRepeat", {lit("2")}),
                           {printing(call("both", {g, h})), blk("blockVarChangeBy", {lit("g"), lit("1")})});
    Block* main = stack({blk("registerFlagTrigger"), withBody(blk("blockControlRequestBlocking"), {loop}),
                         printing(call("changing", {g, h})), printing(call("changing", {g, h}))});
    Sprite* cat = actor("Cat", {both, changing, main});
    cat->getVariables()->setObject(BlockValue::createInteger(1), "g");
    cat->getVariables()->setObject(BlockValue::createString("h"), "h");
    rt->triggerFlag();
    frames(2);
    EXPECT_EQ(printed(), (std::vector<std::string>{"a,b1h", "a,b2h", "b,a13h", "b,a13h"}));
}

TEST_F(ReporterCalls, AReturnedParameterOutlivesTheNextCallAtTheSameDepth) {
    // inc(n): change n by 1, return n. The value returned by the first call
    // is held by its table alone; the second call reuses that table before
    // the sum reads the first value. Then a call whose argument is a call.
    Block* inc = stack({definition("inc", {"n"}), blk("blockVarChangeBy", {lit("n"), lit("1")}), returning(param("n"))});
    Block* main = stack({blk("registerFlagTrigger"), printing(rep("valueOpAdd", {call("inc", {lit("5")}), call("inc", {lit("1")})})),
                         printing(call("inc", {call("inc", {lit("1")})}))});
    actor("Cat", {inc, main});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(printed(), (std::vector<std::string>{"8", "3"}));
}

TEST_F(ReporterCalls, AStoppedCallKeepsItsTablesInForceAndLendsThemToNoLaterCall) {
    // stopper(a) ends the script while its tables are in force: the caller's
    // evaluation goes on with them, a later call (same depth, a parameter of
    // the same name) must not change what it reads afterwards.
    Block* stopper = stack({definition("stopper", {"a"}), blk("blockControlStopScript")});
    Block* same = stack({definition("same", {"a"}), returning(param("a"))});
    Block* main = stack({blk("registerFlagTrigger"),
                         printing(join(call("stopper", {lit("x")}), join(call("same", {lit("y")}), param("a"))))});
    actor("Cat", {stopper, same, main});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(printed(), (std::vector<std::string>{"nullyx"}));
}

TEST_F(ReporterCalls, ACallCutOffByItsDeadlineLendsItsFrameToNoLaterCall) {
    // spin(a) never ends: cut off, it gives nil and its frame and body leave
    // the stack, so the main script's own tables are back in force and
    // nothing of spin's body runs later. same(a) runs next at the same depth.
    Block* spin = stack({definition("spin", {"a"}),
                         withBody(blk("blockControlForever"), {blk("blockControlWait", {lit("0.001")})})});
    Block* same = stack({definition("same", {"a"}), returning(param("a"))});
    Block* main = stack({blk("registerFlagTrigger"), printing(call("spin", {lit("x")})), printing(call("same", {lit("y")})),
                         printing(param("a"))});
    actor("Cat", {spin, same, main});
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"null", "y", ""}));
    EXPECT_FALSE(rt->isRunning());
}

TEST_F(ReporterCalls, StopAllInsideACallThenCallsAgain) {
    Block* halt = stack({definition("halt", {"a"}), blk("blockControlStopAll")});
    Block* same = stack({definition("same", {"a"}), returning(param("a"))});
    Block* main = stack({blk("registerFlagTrigger"), printing(call("same", {lit("y")})),
                         printing(join(call("halt", {lit("x")}), param("a"))), printing(call("same", {lit("y")}))});
    actor("Cat", {halt, same, main});
    for (int run = 0; run < 2; ++run) {
        rt->triggerFlag();
        frames(2);
    }
    // The stop ends the caller at once: its step finishes with nil and an
    // emptied table, and nothing after it runs. The second run calls at the
    // same depths again and prints the same.
    EXPECT_EQ(printed(), (std::vector<std::string>{"y", "null", "y", "null"}));
}

TEST_F(ReporterCalls, EarlyEndsInsideNestedCallsThenCallsAgain) {
    // Nested calls ended from the inside (every call of the chain at once,
    // a clone deleted under its own call), each followed by further calls at
    // the depths the ended calls had used.
    Block* leave = stack({definition("leave", {"a"}), blk("blockControlStop", {lit("function call chain")})});
    Block* outer = stack({definition("outer", {"a"}), returning(join(call("leave", {lit("in")}), param("a")))});
    Block* erase = stack({definition("erase", {"a"}), blk("blockControlDeleteActor")});
    Block* same = stack({definition("same", {"a"}), returning(join(param("a"), call("same2", {lit("z")})))});
    Block* same2 = stack({definition("same2", {"b"}), returning(param("b"))});
    Block* main = stack({blk("registerFlagTrigger"), printing(join(call("outer", {lit("x")}), call("same", {lit("y")}))),
                         printing(param("a")), blk("blockControlCloneActor", {lit("self")}), printing(call("same", {lit("w")}))});
    Block* cloned = stack({blk("registerCloned"), printing(join(call("erase", {lit("c")}), call("same", {lit("d")}))),
                           printing(param("a"))});
    actor("Cat", {leave, outer, erase, same, same2, main, cloned});
    rt->triggerFlag();
    frames(4);
    // The chain's stop puts the main script's own (empty) tables back; the
    // deleted clone's script ends with the step that deleted it: the call
    // after erase gives nil at once, and nothing after that step runs.
    EXPECT_EQ(printed(), (std::vector<std::string>{"nullyz", "", "wz", "nullnull"}));
}

TEST_F(ReporterCalls, ValuesMadeInsideCallsOutliveTheStepsThatMadeThem) {
    // Each step of a body lets go of what it made, so results built over
    // several steps and calls must be held where they are needed. Run with
    // no actor shown executing and with this one shown (without a pause),
    // where the body starts at the definition's hat instead of after it.
    auto lt = [](Label* a, Label* b) { return rep("valueOpLess", {a, b}); };
    auto minus1 = [](Label* a) { return rep("valueOpSubtract", {a, lit("1")}); };
    // wrap(x): script variable t = x "!"; return t x.
    Block* wrap = stack({definition("wrap", {"x"}), blk("blockControlScriptVar", {lit("t")}),
                         blk("blockVarSet", {lit("t"), join(param("x"), lit("!"))}),
                         returning(join(rep("valueScriptVar", {}, "t"), param("x")))});
    // digits(n): if n < 1 return ""; return digits(n - 1) n.
    Block* digits = stack({definition("digits", {"n"}), withBody(blk("blockControlIf", {lt(param("n"), lit("1"))}), {returning(lit(""))}),
                           returning(join(call("digits", {minus1(param("n"))}), param("n")))});
    Block* empty = definition("empty", {"a"});
    Block* noReturn = stack({definition("noReturn", {"a"}), blk("blockVarSet", {lit("v"), join(param("a"), lit("?"))})});
    Block* main = stack({blk("registerFlagTrigger"), printing(join(call("wrap", {lit("a")}), call("wrap", {lit("b")}))),
                         printing(call("digits", {lit("6")})), printing(join(call("empty", {lit("e")}), lit("|"))),
                         printing(join(call("noReturn", {lit("n")}), rep("valueVar", {}, "v"))), printing(lit("after"))});
    Sprite* cat = actor("Cat", {wrap, digits, empty, noReturn, main});
    cat->getVariables()->setObject(BlockValue::createString(""), "v");
    const int delay = Script::getShowExecutionDelay();
    for (Sprite* shown : {static_cast<Sprite*>(nullptr), cat}) {
        SCOPED_TRACE(shown ? "shown executing" : "not shown");
        Script::setEditingSprite(shown);
        Script::setShowExecutionDelay(0);
        capture.clear();
        rt->triggerFlag();
        frames();
        Script::setEditingSprite(nullptr);
        Script::setShowExecutionDelay(delay);
        EXPECT_EQ(printed(), (std::vector<std::string>{"a!ab!b", "123456", "null|", "nulln?", "after"}));
    }
}

TEST_F(ReporterCalls, AVariableReadAtEveryDepthOfARecursion) {
    // r(n): at n divisible by 3 a script variable v hides the actor's; one
    // block reads v at each depth, where the tables in front of the actor's
    // are another call's each time (lacking v, or holding it); r(n - 1)
    // follows while n > 0.
    auto eq0 = [](Label* a, Label* b) { return rep("valueOpEqual", {rep("valueOpMod", {a, b}), lit("0")}); };
    Block* r = stack({definition("r", {"n"}),
                      withBody(blk("blockControlIf", {eq0(param("n"), lit("3"))}),
                               {blk("blockControlScriptVar", {lit("v")}), blk("blockVarSet", {lit("v"), lit("s")})}),
                      blk("blockVarSet", {lit("out"), join(rep("valueVar", {}, "out"), rep("valueVar", {}, "v"))}),
                      withBody(blk("blockControlIf", {rep("valueOpGreater", {param("n"), lit("0")})}),
                               {returning(call("r", {rep("valueOpSubtract", {param("n"), lit("1")})}))}),
                      returning(rep("valueVar", {}, "out"))});
    Block* main = stack({blk("registerFlagTrigger"), printing(call("r", {lit("7")})), printing(rep("valueVar", {}, "v"))});
    Sprite* cat = actor("Cat", {r, main});
    cat->getVariables()->setObject(BlockValue::createString("g"), "v");
    cat->getVariables()->setObject(BlockValue::createString(""), "out");
    rt->triggerFlag();
    frames();
    EXPECT_EQ(printed(), (std::vector<std::string>{"gsggsggs", "g"}));
}
