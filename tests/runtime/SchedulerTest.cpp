/*
 * Builds small scripts out of blocks, hands them to actors and checks how the runtime schedules
 * them: which scripts start, in what order they take turns, and when they end. A test usually goes
 * through the same path: actor() registers the hats, a trigger puts scripts on the running list,
 * and frames() gives them their turns and moves the virtual clock on. Results are read from the
 * captured print lines, the recorded events and the runtime's lists. The runtime is one shared
 * instance that the fixture resets around each test, but static settings such as the edited actor,
 * mute and the device seam are put back by the tests that change them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "runtime/BlockUtils.h"
#include "runtime/DeviceSeam.h"
#include "runtime/PrintingScripts.h"
#include "runtime/RuntimeFixture.h"
#include "support/TestSupport.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/SensingBlocks.h"
#include "runtime/blocks/VarBlocks.h"

using namespace runtime;
using namespace quibly_test;

using Scheduler = RuntimeTest;

TEST_F(Scheduler, HatRegistersOnceAndStartTriggerSchedules) {
    Sprite* cat = actor("Cat", {stack({blk("registerFlagTrigger"), printing("hi")})});
    // Adding the actor has already registered the hat, though no block has run yet. The trigger
    // below only queues the script; its blocks run inside frames().
    EXPECT_EQ(rt->getFlagTriggers()->count(), 1u);
    EXPECT_FALSE(rt->isRunning());
    rt->triggerFlag();
    EXPECT_TRUE(rt->isRunning());
    frames();
    EXPECT_EQ(count(printed(), "hi"), 1);
    EXPECT_FALSE(rt->isRunning());
    // The hat ran again at the start and registered nothing twice.
    EXPECT_EQ(rt->getFlagTriggers()->count(), 1u);
    (void)cat;
}

// Adding to a trigger list skips the search for a script never added; one
// added before, taken out or not, is searched for as always.
TEST_F(Scheduler, TriggerListsHoldEachScriptOnceThroughRemovalsAndResets) {
    Sprite* cat = actor("Cat", {stack({blk("registerFlagTrigger"), printing("hi")})});
    ASSERT_EQ(rt->getFlagTriggers()->count(), 1u);
    // The script is taken off its list below and scheduled again afterwards, so the test holds a
    // reference of its own to it.
    engine::RefPtr<Script> script(rt->getFlagTriggers()->at<Script>(0));
    Block* top = script->getScriptBlock();
    rt->unregisterBlock(cat, top);
    EXPECT_EQ(rt->getFlagTriggers()->count(), 0u);
    // Run once more, its hat puts it back, once.
    rt->scheduleToRun(script);
    frames();
    EXPECT_EQ(count(printed(), "hi"), 1);
    EXPECT_EQ(rt->getFlagTriggers()->count(), 1u);
    // A second start runs the hat of a script that was removed and put back. The count must stay
    // at 1, which shows that the search for an earlier entry still works after a removal.
    rt->triggerFlag();
    frames();
    EXPECT_EQ(count(printed(), "hi"), 2);
    EXPECT_EQ(rt->getFlagTriggers()->count(), 1u);
    // Entries are told apart by script object and not by their blocks, so a second script over the
    // same top counts as new. One step is enough, because a script with a hat on top starts at
    // that hat, and running the hat is what registers it.
    Script::create(cat, top)->invokeStep();  // another script of the same blocks
    EXPECT_EQ(rt->getFlagTriggers()->count(), 2u);
}

TEST_F(Scheduler, NormalModeGivesNineteenTurnsAFrame) {
    std::vector<Block*> scripts;
    // Each script prints its own number once per turn, so the printed lines show directly which
    // scripts had a turn and in what order.
    for (int i = 0; i < 25; ++i) scripts.push_back(foreverPrinting(std::to_string(i).c_str()));
    actor("Cat", scripts);
    rt->triggerFlag();
    frames();
    ASSERT_EQ(printed().size(), 19u);
    EXPECT_EQ(printed().front(), "0");
    EXPECT_EQ(printed().back(), "18");
    capture.clear();
    frames();
    ASSERT_EQ(printed().size(), 19u);
    // The round goes on where the last frame left it. Scripts 19 to 24 take the first six turns,
    // so the line at index 6 is "0" again; starting from the front in each frame would starve the
    // last six scripts.
    EXPECT_EQ(printed().front(), "19");
    EXPECT_EQ(printed()[6], "0");
}

TEST_F(Scheduler, TurboModeFillsTheFrameInterval) {
    actor("Cat", {foreverPrinting("x")});
    rt->triggerFlag();
    rt->setRunMode(RUN_MODE_TURBO);
    double before = Utils::now();
    // Called directly and not through frames(), which would add a frame's step to the virtual
    // clock. The time measured is then only what the turns themselves used up.
    rt->runner();
    EXPECT_GT(printed().size(), 19u);
    // A frame is 1000 / 60, about 16.67 ms; the 0.01 leaves room for rounding.
    EXPECT_GE(Utils::now() - before, 1000.0 / 60 - 0.01);
    // The reset also brings back the normal mode, so turbo does not carry over into whatever runs
    // next.
    rt->reset();
    EXPECT_EQ(rt->getRunMode(), RUN_MODE_NORMAL);
}

TEST_F(Scheduler, TurnIndexStaysRightWhenScriptsEnd) {
    actor("Cat", {stack({blk("registerFlagTrigger"), printing("a")}), foreverPrinting("b"), foreverPrinting("c")});
    rt->triggerFlag();
    frames();
    // a ends during its first turn at position 0; the index stays at 0 (it
    // does not go below), so this round goes on with c, then b and c alternate.
    std::vector<std::string> expected = {"a"};
    // One of the 19 turns went to a, which leaves 18. Even i gives c and odd i gives b, so the
    // list runs a, c, b, c, b and ends with b.
    for (int i = 0; i < 18; ++i) expected.push_back(i % 2 ? "b" : "c");
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(rt->getRunningScripts()->count(), 2u);
}

TEST_F(Scheduler, EventsReachListenersInOrder) {
    actor("Cat", {stack({blk("registerFlagTrigger"), printing("hi")})});
    // Adding the actor is an event of its own, so it is checked and cleared before the start. The
    // list after the start then holds only what the run sent.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"spriteadd Cat"}));
    recorder.events.clear();
    recorder.pointers.clear();
    rt->triggerFlag();
    frames();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "endOfCycle", "stopped"}));
    EXPECT_EQ(recorder.pointers[0], Runtime::RT_STARTED);
    EXPECT_EQ(recorder.pointers[2], Runtime::RT_STOPPED);
    frames();
    EXPECT_EQ(recorder.events.back(), "stopped");  // again in every idle frame
}

TEST_F(Scheduler, IdleBeforeStartStaysQuietWithKeyOrTouchScripts) {
    actor("Cat", {stack({blk("registerKeyTrigger"), printing("key")})});
    recorder.events.clear();
    frames(2);
    EXPECT_TRUE(recorder.events.empty());
    rt->triggerFlag();
    frames();
    // No script here has a flag hat, so nothing enters the running list and no "started" is sent.
    // The start still counts: from now on an idle frame ends a cycle and reports the stop, where
    // before it the frames were silent.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"endOfCycle", "stopped"}));
}

TEST_F(Scheduler, TriggeringARunningScriptRestartsIt) {
    // The ten-second wait keeps the script in the middle of its blocks, so that the second trigger
    // meets it while it is running.
    Block* top = stack({blk("registerFlagTrigger"), printing("start"), blk("blockControlWait", {lit("10")})});
    actor("Cat", {foreverPrinting("other"), top});
    rt->triggerFlag();
    frames();
    // Scripts enter in the order they were added: the forever script is at 0 and the waiting one
    // at 1.
    Script* waiting = rt->getRunningScripts()->at<Script>(1);
    // The wait keeps its progress in the script's data. The restart has to drop it, or the old
    // wait's data would still be there when the script comes to its wait again.
    EXPECT_NE(waiting->getData(), nullptr);
    rt->triggerFlag();
    EXPECT_EQ(rt->getRunningScripts()->at<Script>(1), waiting);  // keeps its place
    EXPECT_EQ(waiting->getCurrentBlock(), top);
    EXPECT_EQ(waiting->getData(), nullptr);
    capture.clear();
    frames();
    EXPECT_EQ(count(printed(), "start"), 1);
}

TEST_F(Scheduler, WaitEndsOnTheRightFrame) {
    actor("Cat", {stack({blk("registerFlagTrigger"), blk("blockControlWait", {lit("0.5")}), printing("done")})});
    rt->triggerFlag();
    int frame = 0;
    // The limit of 100 frames ends the loop if the wait never finishes, so a failure shows as a
    // wrong count and not as a hang.
    while (printed().empty() && frame < 100) {
        frames();
        ++frame;
    }
    // Started in frame 0; frame 30 is the first at or past 500 ms.
    EXPECT_EQ(frame, 31);
}

TEST_F(Scheduler, UnknownBlockDoesNotStopItsScript) {
    engine::ScopedLogCapture log;
    // The unknown block stands both in the loop's body and in the main sequence, since the script
    // has to get past it in either place: the loop still comes round twice and the print after it
    // still runs.
    Block* loop = withBody(blk("blockControlRepeat", {lit("2")}), {printing("in loop"), blk("blockFromTheFuture")});
    actor("Cat", {stack({blk("registerFlagTrigger"), blk("blockFromTheFuture"), loop, printing("after")})});
    rt->triggerFlag();
    frames(2);
    EXPECT_EQ(count(log.lines(), "in loop"), 2);
    EXPECT_EQ(count(log.lines(), "after"), 1);
}

// A reporter where a command goes (a damaged project) answers a value, true
// among them, which from a command means "call me again": it must count as
// finished, or its script steps it without end inside one turn.
TEST_F(Scheduler, AReporterInACommandsPlaceRunsOnce) {
    engine::ScopedLogCapture log;
    // 1 < 2 answers true inside the loop, as 1 = 1 does in the main sequence below. Two rounds and
    // one "after" show that neither is called again and that the loop's own count is not upset.
    Block* loop =
        withBody(blk("blockControlRepeat", {lit("2")}), {printing("in loop"), blk("valueOpLess", {lit("1"), lit("2")})});
    actor("Cat", {stack({blk("registerFlagTrigger"), blk("valueOpEqual", {lit("1"), lit("1")}), blk("valueParam"), loop,
                         printing("after")})});
    rt->triggerFlag();
    frames(2);
    EXPECT_EQ(count(log.lines(), "in loop"), 2);
    EXPECT_EQ(count(log.lines(), "after"), 1);
}

TEST_F(Scheduler, ReporterNameIsEmptyAfterEvaluation) {
    Sprite* cat = actor("Cat", {});
    Label* inner = rep("valueControlMessageValue", {}, "inner");
    // Two named reporters, one evaluated inside the other: the condition is true, so the outer one
    // takes its value from inner, which answers the received value "yes". The block name must be
    // empty afterwards, with neither "inner" nor "outer" left behind.
    Label* outer = rep("valueControlIfElse", {lit("true"), inner, lit("no")}, "outer");
    Script* script = Script::create(cat, stack({blk("registerFlagTrigger")}));
    script->setReceivedValue("yes");
    EXPECT_EQ(script->evaluateExpression(outer)->getStdString(), "yes");
    EXPECT_EQ(script->getBlockName(), "");
    // No label and a label with nothing in it both give the shared nil object, compared here by
    // pointer, so a caller gets a value and not null.
    EXPECT_EQ(script->evaluateExpression(nullptr), BlockValue::getNil());
    EXPECT_EQ(script->evaluateExpression(Label::create()), BlockValue::getNil());
    // A literal made of digits is evaluated to an integer, although it was given as text.
    EXPECT_EQ(script->evaluateExpression(lit("10"))->getType(), BlockValue::TYPE_INTEGER);
}

TEST_F(Scheduler, StartBlockIsTheHatOrTheBlockAfterTheTop) {
    Block* hatTop = stack({blk("registerFlagTrigger"), printing("a")});
    Block* plainTop = stack({printing("first"), printing("second")});
    Sprite* cat = actor("Cat", {hatTop});
    EXPECT_EQ(Script::create(cat, hatTop)->getCurrentBlock(), hatTop);
    // A top block that is not a hat is passed over, so this script would begin with "second".
    EXPECT_EQ(Script::create(cat, plainTop)->getCurrentBlock(), plainTop->getNext());
    Script* none = Script::create(cat, nullptr);
    // A script without blocks is accepted by the scheduler but never enters the running list.
    rt->scheduleToRun(none);
    EXPECT_FALSE(none->isRunning());
    EXPECT_FALSE(rt->isRunning());
}

TEST_F(Scheduler, KeysAndTouchTriggers) {
    Block* space = stack({blk("registerKeyTrigger", {lit("space")}), printing("space")});
    Block* touched = stack({blk("registerSpriteTrigger"), printing("touched")});
    Block* stageTouched = stack({blk("registerSpriteTrigger"), printing("stage")});
    Sprite* cat = actor("Cat", {space, touched});
    rt->getBackground()->getScripts()->addObject(stageTouched);
    // Scripts put into an actor's list by hand are not known to the triggers until they are
    // registered; actor() has done this for the cat's.
    rt->registerScripts(rt->getBackground());
    // A key that no hat names starts nothing. The next two calls each start one of the cat's
    // scripts, and both run in the same frame.
    rt->triggerKey("up arrow");
    EXPECT_FALSE(rt->isRunning());
    rt->triggerKey("space");
    rt->spriteClicked(cat);
    frames();
    EXPECT_EQ(count(printed(), "space"), 1);
    EXPECT_EQ(count(printed(), "touched"), 1);
    // A touch on an actor does not reach the stage's touch script; that one needs
    // backgroundClicked().
    EXPECT_EQ(count(printed(), "stage"), 0);
    rt->backgroundClicked();
    frames();
    EXPECT_EQ(count(printed(), "stage"), 1);

    rt->triggerKeyDown("space");
    // The pressed state is kept per key name and follows the down and up calls, while the list of
    // used keys below is filled separately.
    EXPECT_TRUE(rt->isKeyPressed("space"));
    rt->triggerKeyUp("space");
    EXPECT_FALSE(rt->isKeyPressed("space"));
    EXPECT_FALSE(rt->isKeyPressed("left arrow"));
    rt->addKeyUsed("space");
    EXPECT_EQ(rt->getNumKeysUsed(), 1);
    EXPECT_STREQ(rt->getKeyUsedAt(0), "space");
    EXPECT_EQ(rt->getKeyUsedAt(1), nullptr);
}

TEST_F(Scheduler, TimerConditionHatRunsWhileTheTimerIsPast) {
    actor("Cat", {stack({blk("registerTrigger", {lit("timer"), lit("0.1")}), printing("late")})});
    // A condition hat goes on the list of external triggers, not on the one for the flag.
    EXPECT_EQ(rt->getNumExternalTriggers(), 1);
    rt->triggerFlag();  // condition hats are tested once the project runs
    // These six calls run frames 0 to 5, the last at about 83 ms, so the timer has not yet passed
    // 0.1 s. The next three run at about 100, 117 and 133 ms.
    frames(6);  // 100 ms
    EXPECT_EQ(count(printed(), "late"), 0);
    frames(3);
    // Only a lower bound is checked, because the hat may start its script more than once while the
    // timer is past the limit.
    EXPECT_GE(count(printed(), "late"), 1);
}

TEST_F(Scheduler, ListenersAreKeptOnceAndInOrder) {
    EventRecorder second;
    rt->addRuntimeListener(&second);
    // The fixture has added this listener already. Adding it again must change nothing, or the
    // broadcast below would be recorded twice.
    rt->addRuntimeListener(&recorder);
    rt->broadcastRuntimeEvent(Runtime::RT_BROADCAST, "go", "5");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"broadcast go 5"}));
    EXPECT_EQ(second.events, recorder.events);
    rt->removeRuntimeListener(&second);
    // A broadcast without a value passes null. The removed listener stays at one event.
    rt->broadcastRuntimeEvent(Runtime::RT_BROADCAST, "go", nullptr);
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(Scheduler, FullStopCleansUp) {
    Sprite* cat = actor("Cat", {foreverPrinting("cat")});
    // The same variable gets a current value of 5 and a default of 0, so that the stop has
    // something to put back; "tmp" goes into the transient table, which the stop empties.
    cat->getVariables()->setObject(BlockValue::createInteger(5), "score");
    cat->getVarDefaults()->setObject(BlockValue::createInteger(0), "score");
    cat->getVarTransient()->setObject(BlockValue::createInteger(1), "tmp");
    cat->setText("hello");
    Sprite* clone = cat->clone(false);
    EXPECT_EQ(clone->getLabel(), "Cat1");
    Block* condition = stack({blk("registerTrigger", {lit("timer"), lit("1000")})});
    actor("Dog", {condition});
    // Marked by hand, since the timer does not get near 1000 s in this test; the stop has to clear
    // the mark.
    rt->getExternalTrigger(0)->setTriggered(true);
    rt->triggerFlag();
    frames();
    // With no actor and no script named, everything stops and the cleanup runs: the clone goes,
    // leaving Cat and Dog, and variables return to their defaults.
    rt->stopScripts(nullptr, nullptr);
    EXPECT_FALSE(rt->isRunning());
    EXPECT_EQ(rt->getSpriteByName("Cat1"), nullptr);
    EXPECT_EQ(rt->getSpriteCount(), 2);
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("score")->getInteger(), 0);
    EXPECT_TRUE(cat->getVarTransient()->empty());
    EXPECT_EQ(cat->getText(), "");
    EXPECT_FALSE(rt->getExternalTrigger(0)->isTriggered());
    // The default itself stays untouched by later changes.
    EXPECT_NE(cat->getVariables()->get<BlockValue>("score"), cat->getVarDefaults()->get<BlockValue>("score"));
}

TEST_F(Scheduler, StopsOneActorsScriptsButKeepsTheCaller) {
    Sprite* cat = actor("Cat", {foreverPrinting("a"), foreverPrinting("b")});
    actor("Dog", {foreverPrinting("dog")});
    rt->triggerFlag();
    frames();
    // The script printing "a" is the one to spare. Of the three running, only "b" belongs to the
    // cat and is not spared, so two remain.
    Script* keep = rt->getRunningScripts()->at<Script>(0);
    rt->stopScripts(cat, keep);
    EXPECT_EQ(rt->getRunningScripts()->count(), 2u);
    // Scripts are found by their top block here. Stopping the spared one leaves the dog's alone.
    rt->stopBlock(keep->getScriptBlock());
    EXPECT_EQ(rt->getRunningScripts()->count(), 1u);
    EXPECT_TRUE(rt->isRunning());
}

TEST_F(Scheduler, RemovingAnActorUnregistersItsScripts) {
    // One script is running and one only waits for a broadcast, so the removal has to clear the
    // running list and both trigger lists.
    Sprite* cat = actor("Cat", {foreverPrinting("cat"), stack({blk("registerBroadcastTrigger", {lit("go")})})});
    rt->triggerFlag();
    frames();
    engine::RefPtr<Sprite> keep(cat);
    rt->removeSprite(cat);
    EXPECT_FALSE(rt->isRunning());
    EXPECT_TRUE(rt->getFlagTriggers()->empty());
    EXPECT_TRUE(rt->getBroadcastTriggers()->empty());
    EXPECT_EQ(recorder.events.back(), "spritedel Cat");
}

TEST_F(Scheduler, ActorsLibrariesAndNames) {
    Sprite* cat = actor("Cat", {});
    actor("Dog", {});
    EXPECT_EQ(rt->getSpriteByName("Dog"), rt->getSprite(1));
    // An index outside the list, past the end or negative, gives null.
    EXPECT_EQ(rt->getSprite(2), nullptr);
    EXPECT_EQ(rt->getSprite(-1), nullptr);
    // A name held by another actor is refused, since actors are looked up by name.
    EXPECT_FALSE(rt->renameSprite(cat, "Dog"));
    EXPECT_TRUE(rt->renameSprite(cat, "Tiger"));
    EXPECT_EQ(cat->getLabel(), "Tiger");
    Sprite* library = Sprite::create();
    library->setLibraryName("maths");
    rt->addLibrary(library);
    EXPECT_EQ(rt->getLibraryByName("maths"), library);
    EXPECT_EQ(rt->getLibraryByName("art"), nullptr);
    EXPECT_EQ(rt->getLibrary(0), library);
    EXPECT_EQ(rt->getLibraryCount(), 1);
    EXPECT_EQ(rt->getBackground()->getLabel(), "Stage");
    EXPECT_NE(rt->getStage(), nullptr);
}

TEST_F(Scheduler, IdsGoToBlocksWithoutOne) {
    Block* a = stack({blk("registerFlagTrigger"), printing("x")});
    // Only this block has an id. Numbering goes on above the highest one in use, so the first two
    // without an id get 42 and 43.
    a->setWebId(41);
    actor("Cat", {a});
    rt->_assignIds();
    // In visiting order: the top's label, then the next block.
    EXPECT_EQ(a->getLabel()->getWebId(), 42);
    EXPECT_EQ(a->getNext()->getWebId(), 43);
    EXPECT_EQ(rt->findBlock(43), a->getNext());
    // Asking for an id uses it up: the next call gives the following number.
    int id = rt->getNextBlockId();
    EXPECT_EQ(rt->getNextBlockId(), id + 1);
}

TEST_F(Scheduler, LevelsAndWorldState) {
    rt->addLevelSummary("intro", "s1");
    rt->addLevelSummary("castle", "s2");
    EXPECT_EQ(rt->getNumLevels(), 2);
    EXPECT_EQ(rt->findLevelByName("castle"), 1);
    EXPECT_EQ(rt->findLevelByName("moon"), -1);
    EXPECT_EQ(rt->getCurrentLevelName(), "intro");
    rt->setCurrentLevel(1);
    EXPECT_EQ(rt->getCurrentLevelName(), "castle");
    // Level 1 is already the current one, and the call answers false. From level 0 the same
    // arguments give true, as the next test shows.
    EXPECT_FALSE(rt->loadLevel(1, false));
    EXPECT_TRUE(rt->loadLevel(-1, false));
    // An index past the last level is stored as given, and its name is then empty.
    rt->setCurrentLevel(5);
    EXPECT_EQ(rt->getCurrentLevelName(), "");

    // The background's variables survive a level change; its defaults become
    // the values held when the level began.
    Sprite* stage = rt->getBackground();
    // The current value 9 and the default 3 differ, so the checks below can tell which of them was
    // carried over.
    stage->getVariables()->setObject(BlockValue::createInteger(9), "lives");
    stage->getVarDefaults()->setObject(BlockValue::createInteger(3), "lives");
    rt->saveWorldState();
    ASSERT_NE(rt->getWorldState(), nullptr);
    // The reset stands for the change of level: the saved state has to survive it. Restoring then
    // uses the state up, so it cannot be applied a second time.
    rt->reset();
    rt->restoreWorldState();
    EXPECT_EQ(rt->getWorldState(), nullptr);
    EXPECT_EQ(rt->getBackground()->getVariables()->get<BlockValue>("lives")->getInteger(), 9);
    EXPECT_EQ(rt->getBackground()->getVarDefaults()->get<BlockValue>("lives")->getInteger(), 9);
}

TEST_F(Scheduler, MissingLevelFileRestartsTheRunningProject) {
    actor("Cat", {stack({blk("registerFlagTrigger"), printing("go")})});
    rt->addLevelSummary("one", "");
    rt->addLevelSummary("two", "");
    // The project folder has no file for this level. The actor therefore stays, the level index
    // moves on all the same, and the load itself starts the script: nothing here has triggered the
    // flag.
    EXPECT_TRUE(rt->loadLevel(1, false));
    EXPECT_EQ(rt->getCurrentLevel(), 1);
    EXPECT_TRUE(rt->isRunning());
    EXPECT_EQ(rt->getSpriteCount(), 1);
}

TEST_F(Scheduler, WatcherRegistry) {
    Sprite* cat = actor("Cat", {});
    cat->getVariables()->setObject(BlockValue::createInteger(1), "score");
    rt->getBackground()->getVariables()->setObject(BlockValue::createInteger(2), "score");
    Watcher* catScore = Watcher::create();
    catScore->setSprite(cat);
    catScore->setName("score");
    Watcher* stageScore = Watcher::create();
    // With no actor set, a watcher belongs to the stage. Both variables are called "score", so
    // only the owner tells the two watchers apart.
    stageScore->setName("score");
    rt->addWatcher(catScore);
    rt->addWatcher(stageScore);
    EXPECT_EQ(rt->getNumWatchers(), 2);
    EXPECT_EQ(rt->getWatcherAt(2), nullptr);
    rt->updateAllWatchers();
    EXPECT_EQ(catScore->getValueText(), "1");
    EXPECT_EQ(stageScore->getValueText(), "2");

    // A null actor also means the stage. The value is shown as handed in, although the variable
    // itself still holds 2; the next call names the background and reaches the same watcher.
    rt->updateWatcher(nullptr, valueVar, "score", BlockValue::createString("7"));
    EXPECT_EQ(stageScore->getValueText(), "7");
    rt->showWatcher(rt->getBackground(), valueVar, "score", false);
    EXPECT_FALSE(stageScore->isVisible());
    // Asked just after the stage's watcher was hidden, and the answer is no, while the cat's is
    // still found. The hidden one stays on the list all the same, as the count of 3 below shows.
    EXPECT_FALSE(rt->watcherExists(nullptr, nullptr, "score"));
    EXPECT_TRUE(rt->watcherExists(cat, nullptr, "score"));

    // Showing a watcher that does not exist yet creates it. The timer needs no name.
    rt->showWatcher(nullptr, valueSensingTimer, nullptr, true);
    EXPECT_EQ(rt->getNumWatchers(), 3);
    rt->triggerFlag();
    frames(60);
    // 59/60 s (whole milliseconds, one frame ago), shown to a tenth.
    EXPECT_EQ(rt->getWatcherAt(2)->getValueText(), "1");
    rt->removeWatcher(cat, nullptr, "score");
    EXPECT_EQ(rt->getNumWatchers(), 2);
    rt->removeSprite(cat);
}

TEST_F(Scheduler, MuteSetsEngineVolumes) {
    Runtime::setMute(true);
    EXPECT_TRUE(Runtime::isMute());
    EXPECT_EQ(engine::Audio::get().getMusicVolume(), 0.0f);
    EXPECT_EQ(engine::Audio::get().getEffectsVolume(), 0.0f);
    // Mute is static and would silence later tests, so it is switched off again; the effects then
    // return to full volume.
    Runtime::setMute(false);
    EXPECT_EQ(engine::Audio::get().getEffectsVolume(), 1.0f);
}

TEST_F(Scheduler, ShowExecutionPausesTheEditedActorOnly) {
    Sprite* cat = actor("Cat", {stack({blk("registerFlagTrigger"), printing("cat1"), printing("cat2")})});
    actor("Dog", {stack({blk("registerFlagTrigger"), printing("dog1"), printing("dog2")})});
    Script::setEditingSprite(cat);
    // A negative delay is not taken as it is: it falls back to 300 ms.
    Script::setShowExecutionDelay(-5);
    EXPECT_EQ(Script::getShowExecutionDelay(), 300);
    rt->triggerFlag();
    // The dog runs through all its blocks in this one frame, while the cat is still held at its
    // hat.
    frames();
    EXPECT_EQ(count(printed(), "dog2"), 1);
    EXPECT_EQ(count(printed(), "cat1"), 0);
    frames(19);  // ~317 ms: the hat's pause is over, the first print's begins
    EXPECT_EQ(count(printed(), "cat1"), 0);
    // This goes up to frame 39, at about 650 ms. The first print's pause ends near 600 ms and the
    // second's near 900 ms, so only "cat1" is out.
    frames(20);
    EXPECT_EQ(count(printed(), "cat1"), 1);
    EXPECT_EQ(count(printed(), "cat2"), 0);
    // The setting is static and would otherwise still point to this test's actor afterwards.
    Script::setEditingSprite(nullptr);
}

TEST(WaitingObjects, WaitAndSettleWalksThroughItsStates) {
    // The first time is in seconds and the second in milliseconds: 100 ms of waiting, then 50 ms
    // of settling.
    WaitAndSettleCondition* c = WaitAndSettleCondition::create(0.1, 50);
    EXPECT_EQ(c->getState(), 0);
    for (int i = 0; i < 7; ++i) engine::Clock::instance().advanceFrame();  // 116 ms of 150
    // Reading the state moves it on. The first read after the wait answers 1, and the next answers
    // 2 with no time passed, so code that polls it sees 1 only once.
    EXPECT_EQ(c->getState(), 1);
    EXPECT_EQ(c->getState(), 2);
    // Ten frames in all are about 167 ms, past the 150 ms of both parts together.
    for (int i = 0; i < 3; ++i) engine::Clock::instance().advanceFrame();
    EXPECT_EQ(c->getState(), 3);
    WaitCondition* w = WaitCondition::create(20);
    EXPECT_FALSE(w->isSatisfied());
    // One frame is about 17 ms, short of the 20; the second brings it to about 33.
    engine::Clock::instance().advanceFrame();
    engine::Clock::instance().advanceFrame();
    EXPECT_TRUE(w->isSatisfied());
    EXPECT_EQ(BlockUtils::BLOCK_WAITING->getType(), BlockValue::TYPE_BOOLEAN);
    // It has the type of a boolean but is an object of its own, so a comparison by pointer can
    // tell "still waiting" from a plain true.
    EXPECT_NE(BlockUtils::BLOCK_WAITING, BlockValue::getTrue());
    EXPECT_TRUE(BlockUtils(std::string("drone")).unsupported(nullptr));
}

namespace {

// A subsystem plugged into the runtime that records what it hears: its
// lifecycle, its entry in the physics phase, and the device seam.
struct RecordingSubsystem : RuntimeLifecycle, DeviceSeam {
    // One list for the lifecycle calls, the seam and the physics step added by the test, so that
    // their order among each other can be checked.
    std::vector<std::string> calls;
    void onReset() override { calls.push_back("reset"); }
    void onStop() override { calls.push_back("stop"); }
    void onCleanup() override { calls.push_back("cleanup"); }
    void beforeTurns() override { calls.push_back("before"); }
    void afterTurns() override { calls.push_back("after"); }
    bool wantsRuntimeEvents(Sprite* actor) override { return actor->getLabel() == "Robot"; }
    void updateDiscovery() override { calls.push_back("discovery"); }
};

}  // namespace

TEST_F(Scheduler, SubsystemsPlugInThroughTheirLifecyclePhasesAndSeams) {
    RecordingSubsystem subsystem;
    rt->addLifecycle(&subsystem);
    // The seam is global, so the one in place, or null if there is none, is kept here and put back
    // at the end.
    DeviceSeam* installed = DeviceSeam::isInstalled() ? &DeviceSeam::get() : nullptr;
    DeviceSeam::set(&subsystem);
    rt->getFrame().add(Phase::PHYSICS, "test physics", [&] { subsystem.calls.push_back("step"); });
    // A reset is reported to the subsystem but does not unplug it: the physics entry added before
    // it still runs in the next frame.
    rt->reset();
    EXPECT_EQ(subsystem.calls, (std::vector<std::string>{"reset"}));
    subsystem.calls.clear();
    frames();
    EXPECT_EQ(subsystem.calls, (std::vector<std::string>{"step"}));  // idle: no turns

    actor("Robot", {foreverPrinting("r")});
    actor("Cat", {});
    EXPECT_EQ(rt->getSprite(0)->getLabel(), "Robot");
    rt->triggerFlag();
    subsystem.calls.clear();
    frames();
    // Physics comes before the scripts' turns within a frame, so scripts act on a world already
    // stepped.
    EXPECT_EQ(subsystem.calls, (std::vector<std::string>{"step", "before", "after"}));
    subsystem.calls.clear();
    rt->stopScripts(nullptr, nullptr);
    EXPECT_EQ(subsystem.calls, (std::vector<std::string>{"stop", "cleanup"}));

    // A level is read by the project reader into a freshly reset runtime.
    std::string dir = makeTempDir();
    // Levels are read from level/<number>/index.json below the project folder.
    std::filesystem::create_directories(dir + "/level/2");
    writeFile(dir + "/level/2/index.json",
              R"({"v": 2, "project": {"projectName": "Two", "variables": {"found": 2},
                  "sprites": [{"label": "Second", "scripts": []}]}})");
    rt->init(dir.c_str());
    // The path is kept with a slash at its end, whether or not the caller gave one.
    EXPECT_EQ(rt->getProjectPath(), dir + "/");
    subsystem.calls.clear();
    EXPECT_TRUE(rt->loadLevel(2, true));
    ASSERT_NE(rt->getSpriteByName("Second"), nullptr);
    // The load first stops what was there and asks for discovery last, once the new actors exist.
    EXPECT_EQ(subsystem.calls.front(), "stop");
    EXPECT_EQ(subsystem.calls.back(), "discovery");
    EXPECT_FALSE(rt->isRunning());  // a reload does not start the scripts

    // The entry's lambda refers to the local subsystem, and the runtime outlives this test, so the
    // entry, the seam and the lifecycle have to be taken out before the function ends.
    rt->getFrame().remove("test physics");
    DeviceSeam::set(installed);
    rt->removeLifecycle(&subsystem);
    removeTree(dir);
}

TEST_F(Scheduler, RunScriptRunsTheBodyAtOnceSkippingTheHat) {
    Block* top = stack({blk("registerFlagTrigger"), withBody(blk("blockControlRepeat", {lit("3")}), {printing("x")}),
                        printing("end")});
    Sprite* cat = actor("Cat", {});
    Script* script = Script::create(cat, top);
    // The whole script runs inside this call, with no frames() needed and no place on the running
    // list.
    rt->runScript(script);
    EXPECT_EQ(count(printed(), "x"), 3);
    EXPECT_EQ(count(printed(), "end"), 1);
    EXPECT_FALSE(script->isRunning());
    EXPECT_TRUE(rt->getFlagTriggers()->empty());  // the hat did not run

    // Bounded: a forever body stops after a second of clock.
    // (The wait reads the clock at every step, so virtual time moves on quickly.)
    Script* spinning = Script::create(cat, stack({blk("registerFlagTrigger"),
                                                  withBody(blk("blockControlForever"), {blk("blockControlWait", {lit("0.001")})})}));
    double before = Utils::now();
    rt->runScript(spinning);
    EXPECT_GE(Utils::now() - before, 1000.0);
    EXPECT_FALSE(spinning->isRunning());
}

TEST_F(Scheduler, UnregisteringAScriptTakesItOffEveryList) {
    Block* top = foreverPrinting("x");
    Sprite* cat = actor("Cat", {top, foreverPrinting("y")});
    rt->triggerFlag();
    frames();
    // The script is running this time, so it has to leave the running list as well as the trigger
    // list; the other script keeps its place on both.
    rt->unregisterBlock(cat, top);
    EXPECT_EQ(rt->getFlagTriggers()->count(), 1u);
    EXPECT_EQ(rt->getRunningScripts()->count(), 1u);
    capture.clear();
    frames();
    EXPECT_EQ(count(printed(), "x"), 0);
    EXPECT_GT(count(printed(), "y"), 0);
    rt->unregisterScripts(cat);
    EXPECT_TRUE(rt->getFlagTriggers()->empty());
}

TEST_F(Scheduler, StartedOnlyWhenTheFirstScriptEnters) {
    actor("Cat", {foreverPrinting("a"), foreverPrinting("b")});
    recorder.events.clear();
    rt->triggerFlag();
    // Two scripts enter, but only the first finds the list empty, so the event is sent once.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started"}));
    // Both scripts still run and are restarted in place. The list never becomes empty, so there is
    // no second "started".
    rt->triggerFlag();
    EXPECT_EQ(recorder.events.size(), 1u);
}

namespace {
// Kept outside the test because the reporter is a plain function; the test changes it between
// frames.
bool s_condition = false;
BlockValue* condition(Script*, const StepArgs&) { return BlockValue::createBoolean(s_condition); }
}  // namespace

TEST_F(Scheduler, ConditionHatStartsOnEachChangeToTrue) {
    actor("Cat", {stack({blk("registerTrigger", {TestReporter::make(condition)}), printing("occurs")})});
    rt->triggerFlag();
    s_condition = false;
    frames(2);
    EXPECT_EQ(count(printed(), "occurs"), 0);
    s_condition = true;
    frames(5);
    EXPECT_EQ(count(printed(), "occurs"), 1);  // not again while it holds
    // The runtime has to see the condition false in some frame before a new true counts as a
    // change, so frames run between the two settings.
    s_condition = false;
    frames(2);
    s_condition = true;
    frames(2);
    EXPECT_EQ(count(printed(), "occurs"), 2);
    s_condition = false;
}
