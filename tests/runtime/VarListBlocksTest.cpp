#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/RuntimeFixture.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/VarBlocks.h"

using namespace runtime;
using namespace quibly_test;

namespace {

BlockValue* text(const char* s) { return BlockValue::createString(s); }
BlockValue* integer(int i) { return BlockValue::createInteger(i); }

BlockValue* listOf(std::initializer_list<BlockValue*> items) {
    auto* list = engine::Array::create();
    for (BlockValue* item : items) list->addObject(item);
    return BlockValue::createList(list);
}

// A reporter socket that names a variable, a list or a parameter.
Label* var(const char* name) { return rep("valueVar", {}, name); }
Label* listRef(const char* name) { return rep("valueList", {}, name); }

class VarListBlocks : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        stage = Sprite::createBackground();
        rt->setBackground(stage);
        cat = actor("Cat", {});
        script = Script::create(cat, nullptr);
    }

    BlockValue* eval(Label* reporter) { return script->evaluateExpression(reporter); }
    std::string evalText(Label* reporter) { return eval(reporter)->getStdString(); }

    // Runs command blocks to the end in a script of the actor (after a hat,
    // so the first block is run too), with this fixture's script variables.
    void run(const std::vector<Block*>& blocks, Sprite* who = nullptr) {
        std::vector<Block*> all = {blk("registerFlagTrigger")};
        all.insert(all.end(), blocks.begin(), blocks.end());
        Script* s = Script::create(who ? who : cat, stack(all));
        s->setScriptVars(script->getScriptVars());
        s->setFnArgs(script->getFnArgs());
        s->setRunning(true);
        for (int i = 0; i < 1000 && s->getCurrentBlock(); ++i) s->invokeStep();
        ASSERT_EQ(s->getCurrentBlock(), nullptr);
    }

    Watcher* watcher(Sprite* owner, const char* name) {
        Watcher* w = Watcher::create();
        w->setSprite(owner);
        w->setName(name);
        rt->addWatcher(w);
        return w;
    }

    std::vector<std::string> items(BlockValue* list) {
        std::vector<std::string> out;
        if (!list || !list->getList()) return out;
        for (engine::Ref* item : *list->getList()) out.push_back(static_cast<BlockValue*>(item)->getStdString());
        return out;
    }

    Sprite* stage = nullptr;
    Sprite* cat = nullptr;
    Script* script = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace

// ---- variables ----

TEST_F(VarListBlocks, VariableLookupOrderAndNormalisation) {
    stage->getVariables()->setObject(text("global"), "g");
    stage->getLists()->setObject(listOf({text("x")}), "gl");
    cat->getVariables()->setObject(text("10"), "n");
    cat->getVariables()->setObject(text("mine"), "g2");
    cat->getLists()->setObject(listOf({text("a"), text("b")}), "l");
    cat->getVarTransient()->setObject(text("t"), "tmp");
    EXPECT_EQ(eval(var("n"))->getType(), BlockValue::TYPE_INTEGER);  // a stored 10 reads as a number
    EXPECT_EQ(evalText(var("n")), "10");
    EXPECT_EQ(evalText(var("g")), "global");
    EXPECT_EQ(evalText(var("gl")), "x");
    EXPECT_EQ(evalText(var("l")), "a b");
    EXPECT_EQ(eval(var("l")), cat->getLists()->get<BlockValue>("l"));  // the list itself
    EXPECT_EQ(evalText(var("tmp")), "t");
    EXPECT_EQ(evalText(var("nowhere")), "");

    // Script variables come first, then procedure arguments, then the actor's.
    cat->getVariables()->setObject(text("actor"), "v");
    script->getFnArgs()->setObject(text("arg"), "v");
    EXPECT_EQ(evalText(var("v")), "arg");
    script->getScriptVars()->setObject(text("script"), "v");
    EXPECT_EQ(evalText(var("v")), "script");
    // The actor's own variable hides the global of the same name.
    stage->getVariables()->setObject(text("global"), "g2");
    EXPECT_EQ(evalText(var("g2")), "mine");

    // What a reporter read stays valid when the table lets go of it.
    auto* only = new BlockValue(41);
    cat->getVariables()->setObject(only, "x");
    only->release();
    BlockValue* read = eval(var("x"));
    cat->getVariables()->setObject(integer(0), "x");
    EXPECT_EQ(read->getInteger(), 41);

    // Script variables: nil when missing, the empty text without a table.
    EXPECT_EQ(eval(rep("valueScriptVar", {}, "v"))->getStdString(), "script");
    EXPECT_EQ(eval(rep("valueScriptVar", {}, "missing")), BlockValue::getNil());
    script->setScriptVars(nullptr);
    EXPECT_EQ(evalText(rep("valueScriptVar", {}, "v")), "");
}

TEST_F(VarListBlocks, SetStoresTheValueItselfAndRefreshesWatchers) {
    cat->getVariables()->setObject(integer(0), "score");
    stage->getVariables()->setObject(integer(0), "level");
    Watcher* scoreWatcher = watcher(cat, "score");
    Watcher* levelWatcher = watcher(nullptr, "level");

    run({blk("blockVarSet", {lit("score"), lit("12")}), blk("blockVarSet", {lit("level"), lit("3")}),
         blk("blockVarSet", {lit("fresh"), lit("new")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("score")->getInteger(), 12);
    EXPECT_EQ(scoreWatcher->getValueText(), "12");
    EXPECT_EQ(stage->getVariables()->get<BlockValue>("level")->getInteger(), 3);
    EXPECT_EQ(levelWatcher->getValueText(), "3");
    // A name held nowhere becomes a transient variable of the actor.
    EXPECT_EQ(cat->getVarTransient()->get<BlockValue>("fresh")->getStdString(), "new");
    EXPECT_FALSE(cat->getVariables()->hasKey("fresh"));

    // set x to (list l): both names share the one list.
    cat->getLists()->setObject(listOf({text("a")}), "l");
    cat->getVariables()->setObject(integer(0), "x");
    run({blk("blockVarSet", {lit("x"), var("l")}), blk("blockListAdd", {lit("b"), lit("x")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("x"), cat->getLists()->get<BlockValue>("l"));
    EXPECT_EQ(items(cat->getLists()->get<BlockValue>("l")), (Strings{"a", "b"}));

    // The socket names the variable by its reporter's name, not its value.
    run({blk("blockVarSet", {var("score"), lit("99")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("score")->getInteger(), 99);

    // Script variables and procedure arguments are set in place.
    script->getScriptVars()->setObject(integer(1), "i");
    run({blk("blockVarSet", {lit("i"), lit("2")})});
    EXPECT_EQ(script->getScriptVars()->get<BlockValue>("i")->getInteger(), 2);
    EXPECT_FALSE(cat->getVarTransient()->hasKey("i"));
}

// A number set into a variable whose value only its table holds may be
// written into that value; what anyone else holds stays as it was, the type
// is the new value's, and the member goes to the end as a replaced one does.
TEST_F(VarListBlocks, SetOfANumberLeavesWhatOthersHold) {
    BlockValue* inList = nullptr;
    {
        engine::AutoreleasePool pool;  // when it goes, only the tables hold the values
        cat->getVariables()->setObject(integer(1), "a");
        inList = integer(1);
        cat->getVariables()->setObject(inList, "b");
        cat->getLists()->setObject(listOf({inList}), "l");
        cat->getVariables()->setObject(text("old"), "c");
        cat->getVariables()->setObject(BlockValue::createDouble(0.5), "d");
    }
    run({blk("blockVarSet", {lit("a"), lit("2.5")}), blk("blockVarSet", {lit("b"), lit("7")}),
         blk("blockVarSet", {lit("c"), lit("3")})});
    auto* vars = cat->getVariables();
    EXPECT_EQ(vars->get<BlockValue>("a")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(vars->get<BlockValue>("a")->getStdString(), "2.5");
    EXPECT_EQ(vars->get<BlockValue>("b")->getStdString(), "7");
    EXPECT_EQ(inList->getStdString(), "1");
    EXPECT_EQ(items(cat->getLists()->get<BlockValue>("l")), (Strings{"1"}));
    EXPECT_EQ(vars->get<BlockValue>("c")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(vars->get<BlockValue>("c")->getStdString(), "3");
    EXPECT_EQ(vars->allKeys(), (Strings{"d", "a", "b", "c"}));

    // set d to a, then change a: d keeps the number it was given.
    run({blk("blockVarSet", {lit("d"), var("a")}), blk("blockVarChangeBy", {lit("a"), lit("1")})});
    EXPECT_EQ(vars->get<BlockValue>("d")->getStdString(), "2.5");
    EXPECT_EQ(vars->get<BlockValue>("a")->getStdString(), "3.5");
}

TEST_F(VarListBlocks, ChangeByMakesANewNumber) {
    BlockValue* shared = integer(5);
    cat->getVariables()->setObject(shared, "a");
    cat->getVariables()->setObject(shared, "b");
    stage->getVariables()->setObject(text("1.5"), "g");
    Watcher* gWatcher = watcher(nullptr, "g");
    run({blk("blockVarChangeBy", {lit("a"), lit("1")}), blk("blockVarChangeBy", {lit("g"), lit("-0.5")}),
         blk("blockVarChangeBy", {lit("nowhere"), lit("1")}), blk("blockVarChangeBy", {lit("b"), lit("x")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("a")->getStdString(), "6");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("a")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(shared->getInteger(), 5);  // the value both held is left alone
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("b")->getStdString(), "nan");
    EXPECT_EQ(stage->getVariables()->get<BlockValue>("g")->getStdString(), "1");
    EXPECT_EQ(gWatcher->getValueText(), "1");
    EXPECT_FALSE(cat->getVarTransient()->hasKey("nowhere"));

    // A delta read from a variable, the changed one included.
    cat->getVariables()->setObject(integer(3), "i");
    cat->getVariables()->setObject(integer(4), "j");
    run({blk("blockVarChangeBy", {lit("j"), var("i")}), blk("blockVarChangeBy", {lit("j"), var("j")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("j")->getStdString(), "14");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("i")->getStdString(), "3");
}

// A text that shares a joined buffer, changed by a number in place, lets go
// of the buffer (the leak checker of the checked build sees it otherwise).
TEST_F(VarListBlocks, ChangeByOfAJoinedTextReleasesItsBuffer) {
    std::string digits(300, '1');
    {
        engine::AutoreleasePool pool;  // when it goes, only the tables hold the values
        BlockValue* joined = BlockValue::createJoined(text(digits.c_str()), "2");
        ASSERT_EQ(joined->getStdString(), digits + "2");
        cat->getVariables()->setObject(joined, "long");
        cat->getVariables()->setObject(text((digits + "2").c_str()), "plain");
    }
    run({blk("blockVarChangeBy", {lit("long"), lit("1")}), blk("blockVarChangeBy", {lit("plain"), lit("1")})});
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("long")->getStdString(),
              cat->getVariables()->get<BlockValue>("plain")->getStdString());
}

// A variable block remembers where it found its variable; the answer must
// follow every change of the tables it searches.
TEST_F(VarListBlocks, ARememberedPlaceFollowsTheTables) {
    cat->getVariables()->setObject(text("actor"), "v");
    Label* v = var("v");
    EXPECT_EQ(evalText(v), "actor");
    EXPECT_EQ(evalText(v), "actor");
    script->getFnArgs()->setObject(text("arg"), "v");  // an earlier table gains the name
    EXPECT_EQ(evalText(v), "arg");
    script->getFnArgs()->removeObjectForKey("v");
    EXPECT_EQ(evalText(v), "actor");
    cat->getVariables()->setObject(text("replaced"), "v");  // same key, new value
    EXPECT_EQ(evalText(v), "replaced");
    cat->getVariables()->removeObjectForKey("v");
    stage->getVariables()->setObject(text("global"), "v");
    EXPECT_EQ(evalText(v), "global");
    engine::Dictionary* args = engine::Dictionary::create();  // another table in the same place
    args->setObject(text("other args"), "v");
    script->setFnArgs(args);
    EXPECT_EQ(evalText(v), "other args");
    Script* clone = Script::create(stage, nullptr);  // another script, another actor, same block
    EXPECT_EQ(clone->evaluateExpression(v)->getStdString(), "global");

    // One change block run again and again while the tables change under it.
    cat->getVariables()->setObject(integer(1), "n");
    cat->getVariables()->setObject(integer(0), "after");
    Script* s = Script::create(cat, stack({blk("registerFlagTrigger"), blk("blockVarChangeBy", {lit("n"), lit("1")})}));
    auto runOnce = [&](std::initializer_list<std::pair<const char*, int>> scriptVars = {}) {
        s->reset();  // empties the script's variables
        for (const auto& sv : scriptVars) s->getScriptVars()->setObject(integer(sv.second), sv.first);
        s->setRunning(true);
        for (int i = 0; i < 10 && s->getCurrentBlock(); ++i) s->invokeStep();
    };
    runOnce();
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("n")->getStdString(), "2");
    // A changed member goes to the end of its table, as a replaced one does.
    EXPECT_EQ(cat->getVariables()->allKeys(), (Strings{"after", "n"}));
    runOnce({{"n", 10}});  // a script variable of the same name comes first
    EXPECT_EQ(s->getScriptVars()->get<BlockValue>("n")->getStdString(), "11");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("n")->getStdString(), "2");
    s->getScriptVars()->removeObjectForKey("n");
    BlockValue* read = s->evaluateExpression(var("n"));  // a reader still holds the value
    runOnce();
    EXPECT_EQ(read->getStdString(), "2");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("n")->getStdString(), "3");
    cat->getVariables()->removeObjectForKey("n");
    runOnce();  // held nowhere: nothing is made
    EXPECT_FALSE(cat->getVariables()->hasKey("n"));
    EXPECT_FALSE(cat->getVarTransient()->hasKey("n"));
}

// Tables swapped for ones that already exist (as calls and returns do) make
// no dictionary, yet the remembered answer must follow them.
TEST_F(VarListBlocks, ARememberedPlaceFollowsTablesSwappedForExistingOnes) {
    Sprite* dog = actor("Dog", {});
    dog->getVariables()->setObject(text("dog"), "v");
    cat->getVariables()->setObject(text("cat"), "v");
    cat->getVariables()->setObject(integer(0), "n");
    engine::Dictionary* withV = engine::Dictionary::create();
    withV->setObject(text("arg"), "v");
    withV->setObject(integer(100), "n");
    engine::Dictionary* empty = engine::Dictionary::create();
    engine::Dictionary* ownVars = engine::Dictionary::create();
    ownVars->setObject(text("script's"), "v");
    engine::Dictionary* noVars = script->getScriptVars();
    Label* v = var("v");
    Block* changeN = blk("blockVarChangeBy", {lit("n"), lit("1")});
    Script* s = Script::create(cat, stack({blk("registerFlagTrigger"), changeN}));
    s->setRunning(true);
    engine::Dictionary* otherVars = engine::Dictionary::create();  // a call's own, lacking n
    engine::Dictionary* varsWithN = engine::Dictionary::create();
    varsWithN->setObject(integer(50), "n");
    auto change = [&](engine::Dictionary* args, engine::Dictionary* vars = nullptr) {
        // Runs the one block, nothing made around it.
        s->setFnArgs(args);
        if (vars) s->setScriptVars(vars);
        s->setCurrentBlock(changeN);
        s->invokeStep();
    };

    struct Case {
        const char* what;
        engine::Dictionary* args;
        engine::Dictionary* vars;
        Sprite* who;
        const char* seen;
    };
    const Case cases[] = {
        {"actor's", empty, noVars, cat, "cat"},     {"argument", withV, noVars, cat, "arg"},
        {"actor's again", empty, noVars, cat, "cat"}, {"script variable", empty, ownVars, cat, "script's"},
        {"another actor", empty, noVars, dog, "dog"}, {"back", empty, noVars, cat, "cat"},
    };
    for (const Case& c : cases) {
        script->setFnArgs(c.args);
        script->setScriptVars(c.vars);
        script->setSprite(c.who);
        for (int again = 0; again < 2; ++again) EXPECT_EQ(evalText(v), c.seen) << c.what;
    }

    engine::Dictionary* ownVars0 = s->getScriptVars();
    change(empty);
    change(withV);
    change(withV);
    change(empty);
    change(empty, otherVars);  // both of a call's tables others, lacking n: the actor's still
    change(empty, varsWithN);  // the script variables hold n now
    change(empty, otherVars);
    change(withV, ownVars0);   // the arguments do
    change(empty, otherVars);
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("n")->getStdString(), "5");
    EXPECT_EQ(withV->get<BlockValue>("n")->getStdString(), "103");
    EXPECT_EQ(varsWithN->get<BlockValue>("n")->getStdString(), "51");
}

TEST_F(VarListBlocks, ShowAndHideActOnTheNamedWatcher) {
    cat->getVariables()->setObject(integer(0), "mine");
    stage->getVariables()->setObject(integer(0), "global");
    Watcher* mine = watcher(cat, "mine");
    Watcher* global = watcher(nullptr, "global");
    Watcher* other = watcher(cat, "other");
    run({blk("blockVarHide", {lit("mine")}), blk("blockVarHide", {var("global")})});
    EXPECT_FALSE(mine->isVisible());
    EXPECT_FALSE(global->isVisible());
    EXPECT_TRUE(other->isVisible());
    run({blk("blockVarShow", {lit("mine")}), blk("blockVarHide", {lit("unknown")})});
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(rt->getNumWatchers(), 3);
}

namespace {

// Records what the model is asked for.
struct RecordingProperties : ActorProperties {
    std::vector<std::string> calls;
    void setProperty(Sprite* actor, const std::string& property, BlockValue* value) override {
        calls.push_back("set " + actor->getLabel() + " " + property + " " + value->getStdString());
    }
    BlockValue* getProperty(Sprite* actor, const std::string& property) override {
        calls.push_back("get " + actor->getLabel() + " " + property);
        return BlockValue::createDouble(1.5);
    }
};

}  // namespace

TEST_F(VarListBlocks, ActorProperties) {
    RecordingProperties model;
    setActorProperties(&model);
    stage->setLabel("Stage");
    Sprite* dog = actor("Dog", {});
    stage->getVariables()->setObject(integer(0), "g");
    dog->getVariables()->setObject(text("7"), "speed");

    run({blk("blockVarPropSet", {lit("x position"), lit("Dog"), lit("10")}),
         blk("blockVarPropSet", {lit("size"), lit("self"), lit("50")}),
         blk("blockVarPropSet", {lit("direction"), lit("Nobody"), lit("90")}),  // falls back to the script's actor
         blk("blockVarPropSet", {lit("x gravity"), lit("stage"), lit("-2")}),
         blk("blockVarPropSet", {lit("say"), lit("Dog"), lit("hi")}),
         blk("blockVarPropSet", {lit("effect/ghost"), lit("Dog"), lit("5")}),
         blk("blockVarPropSet", {lit(""), lit("Dog"), lit("5")}),
         blk("blockVarPropSet", {lit("g"), lit("stage"), lit("4")}),
         blk("blockVarPropSet", {lit("speed"), lit("Dog"), lit("8")}),
         blk("blockVarPropSet", {lit("lives"), lit("Dog"), lit("3")}),
         blk("blockVarPropSet", {lit("points"), lit("stage"), lit("2")})});
    EXPECT_EQ(model.calls, (Strings{"set Dog x position 10", "set Cat size 50", "set Cat direction 90",
                                    "set Stage x gravity -2"}));
    EXPECT_EQ(stage->getVariables()->get<BlockValue>("g")->getInteger(), 4);
    EXPECT_EQ(dog->getVariables()->get<BlockValue>("speed")->getInteger(), 8);
    EXPECT_EQ(dog->getVarTransient()->get<BlockValue>("lives")->getInteger(), 3);
    EXPECT_FALSE(dog->getVariables()->hasKey("say"));
    EXPECT_EQ(stage->getVarTransient()->get<BlockValue>("points")->getInteger(), 2);

    model.calls.clear();
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("x position"), lit("Dog")})), "1.5");
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("awake"), lit("self")})), "1.5");
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("scene name"), lit("stage")})), "1.5");
    EXPECT_EQ(model.calls, (Strings{"get Dog x position", "get Cat awake", "get Stage scene name"}));
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("say"), lit("Dog")})), "");
    EXPECT_EQ(eval(rep("valueVarPropGet", {lit("volume"), lit("Dog")}))->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(eval(rep("valueVarPropGet", {lit("speed"), lit("Dog")}))->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("lives"), lit("Dog")})), "3");
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("g"), lit("any")})), "4");
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("speed"), lit("Nobody")})), "");
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("unknown"), lit("Dog")})), "");
    EXPECT_EQ(model.calls.size(), 3u);

    // Removing the model brings back the display objects' answers; the
    // property is still no variable.
    setActorProperties(nullptr);
    run({blk("blockVarPropSet", {lit("x position"), lit("Dog"), lit("10")})});
    EXPECT_FALSE(dog->getVarTransient()->hasKey("x position"));
    EXPECT_EQ(evalText(rep("valueVarPropGet", {lit("x position"), lit("Dog")})), "10");
}

TEST_F(VarListBlocks, CounterScriptRunsFrameByFrame) {
    cat->getVariables()->setObject(integer(0), "counter");
    Watcher* w = watcher(cat, "counter");
    Block* loop = withBody(blk("blockControlRepeat", {lit("10")}), {blk("blockVarChangeBy", {lit("counter"), lit("1")})});
    Sprite* runner = actor("Runner", {stack({blk("registerFlagTrigger"), blk("blockVarSet", {lit("counter"), lit("0")}), loop})});
    runner->getVariables()->setObject(integer(0), "counter");
    rt->triggerFlag();
    frames(2);  // every loop pass ends a turn: 19 turns a frame are plenty
    EXPECT_EQ(runner->getVariables()->get<BlockValue>("counter")->getStdString(), "10");
    EXPECT_EQ(w->getValueText(), "0");  // another actor's watcher of the same name
}

// ---- lists ----

TEST_F(VarListBlocks, ListItemsLengthAndContains) {
    cat->getLists()->setObject(listOf({text("a"), text("10"), BlockValue::createDouble(2.5), BlockValue::getTrue(),
                                       BlockValue::getNil()}),
                               "l");
    cat->getLists()->setObject(listOf({}), "empty");
    cat->getVariables()->setObject(integer(3), "notalist");
    struct ItemCase {
        const char* index;
        const char* list;
        const char* text;
    } cases[] = {
        {"1", "l", "a"},    {"2", "l", "10"},       {"last", "l", "null"}, {"0", "l", ""},
        {"6", "l", ""},     {"-1", "l", ""},        {"1", "empty", ""},    {"last", "empty", ""},
        {"1", "nowhere", ""}, {"1", "notalist", ""}, {"1.9", "l", "a"},
    };
    for (const ItemCase& c : cases) {
        EXPECT_EQ(evalText(rep("valueListItem", {lit(c.index), lit(c.list)})), c.text) << c.index << " " << c.list;
    }
    EXPECT_EQ(eval(rep("valueListItem", {lit("2"), lit("l")}))->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(evalText(rep("valueListItem", {lit("1"), listRef("l")})), "a");
    cat->getVariables()->setObject(text("last"), "where");  // positions read from variables
    cat->getVariables()->setObject(integer(1), "one");
    EXPECT_EQ(evalText(rep("valueListItem", {var("one"), lit("l")})), "a");
    EXPECT_EQ(evalText(rep("valueListItem", {var("where"), lit("l")})),
              evalText(rep("valueListItem", {lit("last"), lit("l")})));
    srand48(3);
    for (int i = 0; i < 20; ++i) EXPECT_NE(eval(rep("valueListItem", {lit("any"), lit("l")})), nullptr);

    EXPECT_EQ(evalText(rep("valueListLength", {lit("l")})), "5");
    EXPECT_EQ(evalText(rep("valueListLength", {lit("nowhere")})), "0");
    EXPECT_EQ(eval(listRef("l")), cat->getLists()->get<BlockValue>("l"));
    EXPECT_EQ(evalText(listRef("notalist")), "");
    EXPECT_EQ(evalText(listRef("nowhere")), "");

    struct ContainsCase {
        Label* thing;
        bool found;
        const char* what;
    } contains[] = {
        {lit("a"), true, "text"},
        {lit("A"), false, "case"},
        {lit("10"), true, "a stored 10 and the literal 10 are integers"},
        {lit("2.5"), true, "double"},
        {lit("true"), true, "boolean"},
        {lit(BlockValue::getNil()), true, "nil"},
        {rep("valueOpAdd", {lit("5"), lit("5")}), false, "the double 10 is no integer"},
        {lit("b"), false, "absent"},
    };
    for (const ContainsCase& c : contains) {
        EXPECT_EQ(eval(rep("valueListContains", {lit("l"), c.thing})), BlockValue::createBoolean(c.found)) << c.what;
    }
    EXPECT_EQ(eval(rep("valueListContains", {lit("nowhere"), lit("a")})), BlockValue::getFalse());
    EXPECT_TRUE(eval(rep("valueListNew"))->isList());
    EXPECT_EQ(evalText(rep("valueListNew")), "");
}

TEST_F(VarListBlocks, AddInsertReplaceDelete) {
    cat->getLists()->setObject(listOf({}), "l");
    stage->getVariables()->setObject(BlockValue::getNil(), "g");
    auto l = [&] { return items(cat->getLists()->get<BlockValue>("l")); };

    run({blk("blockListAdd", {lit("a"), lit("b"), lit("l")}), blk("blockListAdd", {lit("c"), listRef("l")})});
    EXPECT_EQ(l(), (Strings{"a", "b", "c"}));
    run({blk("blockListAdd", {lit("x"), lit("g")}), blk("blockListAdd", {lit("x"), lit("nowhere")})});
    EXPECT_EQ(items(stage->getVariables()->get<BlockValue>("g")), (Strings{"x"}));  // nil became a list
    EXPECT_FALSE(cat->getVarTransient()->hasKey("nowhere"));

    run({blk("blockListInsert", {lit("first"), lit("1"), lit("l")}),
         blk("blockListInsert", {lit("p"), lit("q"), lit("3"), lit("l")}),
         blk("blockListInsert", {lit("end"), lit("last"), lit("l")}),
         blk("blockListInsert", {lit("far"), lit("99"), lit("l")}),
         blk("blockListInsert", {lit("zero"), lit("0"), lit("l")})});
    EXPECT_EQ(l(), (Strings{"first", "a", "p", "q", "b", "c", "end", "far", "zero"}));
    srand48(11);
    run({blk("blockListInsert", {lit("r1"), lit("r2"), lit("any"), lit("l")})});
    Strings now = l();
    ASSERT_EQ(now.size(), 11u);
    auto at = std::find(now.begin(), now.end(), "r1");
    ASSERT_NE(at, now.end());
    EXPECT_EQ(*(at + 1), "r2");  // inserted together

    cat->getLists()->setObject(listOf({text("a"), text("b"), text("c")}), "l");
    run({blk("blockListReplace", {lit("1"), lit("l"), lit("A")}), blk("blockListReplace", {lit("last"), lit("l"), lit("C")}),
         blk("blockListReplace", {lit("4"), lit("l"), lit("D")}), blk("blockListReplace", {lit("0"), lit("l"), lit("Z")})});
    EXPECT_EQ(l(), (Strings{"A", "b", "C"}));
    // An index read from a variable: "last" as text, and a number.
    cat->getVariables()->setObject(text("last"), "where");
    cat->getVariables()->setObject(integer(2), "two");
    run({blk("blockListReplace", {var("two"), lit("l"), lit("B")}), blk("blockListReplace", {var("where"), lit("l"), var("where")})});
    EXPECT_EQ(l(), (Strings{"A", "B", "last"}));
    run({blk("blockListReplace", {lit("3"), lit("l"), lit("C")})});

    run({blk("blockListDel", {lit("2"), lit("l")}), blk("blockListDel", {lit("9"), lit("l")})});
    EXPECT_EQ(l(), (Strings{"A", "C"}));
    run({blk("blockListDel", {lit("last"), lit("l")})});
    EXPECT_EQ(l(), (Strings{"A"}));
    run({blk("blockListDel", {lit("all"), lit("l")}), blk("blockListDel", {lit("1"), lit("l")}),
         blk("blockListReplace", {lit("1"), lit("l"), lit("x")})});
    EXPECT_EQ(l(), Strings{});
    run({blk("blockListInsert", {lit("only"), lit("any"), lit("l")})});
    EXPECT_EQ(l(), (Strings{"only"}));
}

// ---- objects ----

TEST_F(VarListBlocks, Objects) {
    cat->getVariables()->setObject(BlockValue::createObj(nullptr), "o");
    cat->getVariables()->setObject(listOf({text("x"), text("y"), text("z")}), "l");
    auto value = [&](const char* name) { return cat->getVariables()->get<BlockValue>(name); };

    run({blk("blockObjSet", {var("o"), lit("a"), lit("1")}), blk("blockObjSet", {var("o"), lit("b"), lit("2")}),
         blk("blockObjSet", {var("o"), lit("a"), lit("3")}), blk("blockObjSet", {var("o"), lit(""), lit("4")})});
    EXPECT_EQ(value("o")->getStdString(), "{\"b\":2,\"a\":3}");  // a was set again: now last
    EXPECT_EQ(items(eval(rep("valueObjKeys", {var("o")}))), (Strings{"b", "a"}));
    EXPECT_EQ(items(eval(rep("valueObjValues", {var("o")}))), (Strings{"2", "3"}));
    EXPECT_EQ(evalText(rep("valueObjGet", {var("o"), lit("a")})), "3");
    EXPECT_EQ(eval(rep("valueObjGet", {var("o"), lit("zz")})), BlockValue::getNil());
    EXPECT_EQ(evalText(rep("valueObjLength", {var("o")})), "2");
    run({blk("blockObjDel", {var("o"), lit("b")})});
    EXPECT_EQ(value("o")->getStdString(), "{\"a\":3}");

    // Lists are indexed from 0 here.
    EXPECT_EQ(evalText(rep("valueObjGet", {var("l"), lit("0")})), "x");
    EXPECT_EQ(evalText(rep("valueObjGet", {var("l"), lit("length")})), "3");
    EXPECT_EQ(eval(rep("valueObjGet", {var("l"), lit("3")})), BlockValue::getNil());
    EXPECT_EQ(eval(rep("valueObjGet", {var("l"), lit("-1")})), BlockValue::getNil());
    EXPECT_EQ(items(eval(rep("valueObjKeys", {var("l")}))), (Strings{"0", "1", "2"}));
    EXPECT_EQ(items(eval(rep("valueObjValues", {var("l")}))), Strings{});
    EXPECT_EQ(evalText(rep("valueObjLength", {var("l")})), "3");
    run({blk("blockObjSet", {var("l"), lit("1"), lit("Y")}), blk("blockObjSet", {var("l"), lit("5"), lit("end")})});
    EXPECT_EQ(items(value("l")), (Strings{"x", "Y", "z", "0", "0", "end"}));
    run({blk("blockObjDel", {var("l"), lit("3")}), blk("blockObjDel", {var("l"), lit("9")})});
    EXPECT_EQ(items(value("l")), (Strings{"x", "Y", "z", "0", "end"}));
    // An index far past the end pads nothing rather than taking all memory.
    run({blk("blockObjSet", {var("l"), lit("2000000000"), lit("far")})});
    EXPECT_EQ(items(value("l")), (Strings{"x", "Y", "z", "0", "end"}));

    // A key that is no index turns the list into an object, for every reader.
    cat->getVariables()->setObject(listOf({text("p"), text("q")}), "m");
    run({blk("blockObjSet", {var("m"), lit("-1"), lit("5")})});
    EXPECT_EQ(value("m")->getType(), BlockValue::TYPE_OBJECT);
    EXPECT_EQ(items(eval(rep("valueObjKeys", {var("m")}))), (Strings{"0", "1", "-1"}));
    EXPECT_EQ(evalText(rep("valueObjGet", {var("m"), lit("1")})), "q");

    // Other targets: nothing, nil, 0, empty lists.
    run({blk("blockObjSet", {lit("text"), lit("a"), lit("1")}), blk("blockObjSet", {var("nowhere"), lit("a"), lit("1")}),
         blk("blockObjDel", {lit("text"), lit("a")})});
    EXPECT_EQ(eval(rep("valueObjGet", {lit("text"), lit("a")})), BlockValue::getNil());
    EXPECT_EQ(evalText(rep("valueObjLength", {lit("text")})), "0");
    EXPECT_EQ(items(eval(rep("valueObjKeys", {lit("text")}))), Strings{});
    EXPECT_TRUE(eval(rep("valueObjNew"))->isObject());
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);
}

// "set s to join s and ..." appends to the characters s shares with earlier
// values: those still held elsewhere (a list, another variable) keep their text.
TEST_F(VarListBlocks, JoiningOntoAVariableKeepsEarlierValuesIntact) {
    std::string expected(300, 'a');
    cat->getVariables()->setObject(text(expected.c_str()), "s");
    cat->getVariables()->setObject(text(""), "t");
    cat->getLists()->setObject(listOf({}), "seen");
    std::vector<Block*> blocks;
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Label* letter = rep("valueOpLetter", {lit(std::to_string(i % 3 + 1).c_str()), lit("xyz")});
        blocks.push_back(blk("blockVarSet", {lit("s"), rep("valueOpJoin", {var("s"), letter})}));
        expected += "xyz"[i % 3];
        blocks.push_back(blk("blockListAdd", {var("s"), lit("seen")}));
        seen.push_back(expected);
        if (i == 5) {
            // A join onto s kept elsewhere, then s goes on from where it was.
            blocks.push_back(blk("blockVarSet", {lit("t"), rep("valueOpJoin", {var("s"), lit("!")})}));
        }
    }
    // Both operands the same variable, and the length without a copy.
    blocks.push_back(blk("blockVarSet", {lit("u"), rep("valueOpJoin", {var("s"), var("s")})}));
    run(blocks);
    EXPECT_EQ(evalText(var("s")), expected);
    EXPECT_EQ(evalText(var("t")), seen[5] + "!");
    EXPECT_EQ(evalText(var("u")), expected + expected);
    EXPECT_EQ(evalText(rep("valueOpLength", {var("s")})), std::to_string(expected.size()));
    engine::Array* items = cat->getLists()->get<BlockValue>("seen")->getList();
    ASSERT_EQ(items->count(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(items->at<BlockValue>(i)->getStdString(), seen[i]) << i;
}
