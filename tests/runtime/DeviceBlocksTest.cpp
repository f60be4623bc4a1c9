// The device blocks of a player without devices: every row of the device
// categories answers at once with its fixed answer, the timed ones wait for
// their (bounded) duration, and actors stand for devices by their variables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "runtime/BlockProjectTest.h"
#include "runtime/DeviceSeam.h"
#include "runtime/DeviceUIHelper.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/StepTable.h"

using namespace runtime;
using namespace quibly_test;

namespace {

// The comparison covers nine characters, so the hyphen counts: a category has to go on after
// "hardware", and plain "hardware" does not match.
bool isDeviceCategory(const char* category) { return std::strncmp(category, "hardware-", 9) == 0; }

// Counts how often the blocks under test read their sockets.
int g_socketReads = 0;
// Returning a valid integer 0 lets a block carry on with its work after the read, so what a row
// does with a zero argument is tested together with the count.
BlockValue* countedSocket(Script*, const StepArgs&) {
    ++g_socketReads;
    return BlockValue::createInteger(0);
}

// The step's row with every socket of its template a counted reporter.
Label* withCountedSockets(Label* label) {
    std::vector<Label*> sockets;
    for (int i = 0; i < label->getNumSockets(); ++i) sockets.push_back(TestReporter::make(countedSocket));
    setSockets(label, sockets);
    return label;
}

// A running script of one actor, not registered: the block under a hat
// (a script begins at its hat, or else under its top block).
Script* running(Block* block) {
    // A hat is used as the top block itself, since a second hat above it would make the script
    // begin at the wrong one. Any other block, or null when only an expression is to be evaluated,
    // goes under a flag hat.
    Block* top = block && block->isHat() ? block : stack({blk("registerFlagTrigger"), block});
    Script* script = Script::create(actor("Robot", {}), top);
    script->setRunning(true);
    return script;
}

// Type and text are both compared because the text alone is ambiguous: "0" is the answer of
// integer rows as well as of double rows.
struct Answer {
    uint32_t type;
    const char* text;
};

}  // namespace

using DeviceBlocks = RuntimeTest;

// Walks the step table up to the row without a name and tries each device row alone. Reporters are
// evaluated directly and compared with the table below; commands are run for one turn in a script.
// The totals at the end tie the lists here to the step table, so a new device row needs a change
// in this test too.
TEST_F(DeviceBlocks, EveryDeviceRowAnswersAtOnceWithItsFixedAnswer) {
    const std::map<std::string, Answer> reporters = {
        {"valueSpheroConnected", {BlockValue::TYPE_BOOLEAN, "false"}},
        {"valueSpheroHeading", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueSpheroOdometer", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueSpheroSpeed", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueSpheroProperty", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueSpheroCollidedSinceLastCheck", {BlockValue::TYPE_BOOLEAN, "false"}},
        {"valueHueState", {BlockValue::TYPE_BOOLEAN, "false"}},
        {"valueHueBrightness", {BlockValue::TYPE_INTEGER, "0"}},
        {"valueNestThermTemp", {BlockValue::TYPE_DOUBLE, "72"}},
        {"valueNestSmokeBattery", {BlockValue::TYPE_STRING, "ok"}},
        {"valueNestSmokeCO", {BlockValue::TYPE_STRING, "ok"}},
        {"valueNestSmokeSmoke", {BlockValue::TYPE_STRING, "ok"}},
        {"valueWedo2MotorPower", {BlockValue::TYPE_INTEGER, "0"}},
        {"valueWedo2MotorDirection", {BlockValue::TYPE_STRING, "clockwise"}},
        {"valueWedo2ConnectedTo", {BlockValue::TYPE_BOOLEAN, "true"}},
        {"valueWedo2TiltSensorDirection", {BlockValue::TYPE_STRING, "unknown"}},
        {"valueWedo2TiltSensorMode", {BlockValue::TYPE_STRING, ""}},
        {"valueWedo2TiltSensorAngle", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueWedo2TiltSensorBumpCount", {BlockValue::TYPE_INTEGER, "0"}},
        {"valueWedo2MotionSensorDistance", {BlockValue::TYPE_DOUBLE, "0"}},
        {"valueWedo2MotionSensorMode", {BlockValue::TYPE_STRING, ""}},
        {"valueWedo2MotionSensorCount", {BlockValue::TYPE_INTEGER, "0"}},
        {"valueJumpingSumoIntensity", {BlockValue::TYPE_NIL, "null"}},
        {"valueDroneConnected", {BlockValue::TYPE_BOOLEAN, "true"}},
        {"valueDroneHasGrabber", {BlockValue::TYPE_BOOLEAN, "true"}},
        {"valueDroneHasCannon", {BlockValue::TYPE_BOOLEAN, "true"}},
    };
    // Commands that read sockets, and how many; every other one reads none.
    const std::map<std::string, int> reads = {
        {"blockWedo2RunMotorFor", 1},       {"blockWedo2PlayToneFor", 2},         {"blockWedo2SetMotorPower", 1},
        {"blockWedo2SetMotorDirection", 1}, {"blockWedo2SetLightColor", 1},       {"blockWedo2SetTiltSensorMode", 1},
        {"blockWedo2SetMotionSensorMode", 1}, {"blockWedo2SensorReset", 1},
    };
    // These two are still running after one turn even though their duration socket gives 0,
    // because they give up the turn before they look at finishing.
    const std::set<std::string> waits = {"blockWedo2RunMotorFor", "blockWedo2PlayToneFor"};

    int rows = 0, answered = 0;
    for (const StepInfo* row = g_steps; row->stepName; ++row) {
        if (!isDeviceCategory(row->category)) continue;
        ++rows;
        const std::string name = row->stepName;
        // The counter is global, so without this reset the reads of earlier rows would be added to
        // this one.
        g_socketReads = 0;
        if (row->flags & StepInfo::STEP_REPORTER) {
            auto expected = reporters.find(name);
            // The assertion has to be the fatal kind, as the lines below dereference the iterator.
            ASSERT_NE(expected, reporters.end()) << "no answer listed for " << name;
            Script* script = running(nullptr);
            BlockValue* value = script->evaluateExpression(withCountedSockets(rep(row->stepName)));
            EXPECT_EQ(value->getType(), expected->second.type) << name;
            EXPECT_EQ(value->getStdString(), expected->second.text) << name;
            // Nil is compared by pointer too: the row must return the shared nil object, not
            // another value that merely prints as "null".
            if (expected->second.type == BlockValue::TYPE_NIL) EXPECT_EQ(value, BlockValue::getNil()) << name;
            ++answered;
        } else {
            Block* block = blk(row->stepName);
            withCountedSockets(block->getLabel());
            Script* script = running(block);
            turn(script);
            EXPECT_EQ(script->isRunning(), waits.count(name) == 1) << name << " after one turn";
        }
        // Reporters go through this lookup as well. None is listed, so a reporter that reads a
        // socket fails here with 0 expected.
        auto expectedReads = reads.find(name);
        EXPECT_EQ(g_socketReads, expectedReads == reads.end() ? 0 : expectedReads->second) << name;
    }
    EXPECT_EQ(rows, 113);
    // Catches the opposite mistake to the assertion in the loop: an answer listed above for which
    // no reporter row exists any more.
    EXPECT_EQ(answered, int(reporters.size()));
    EXPECT_FALSE(capture.contains("not implemented"));
    // The collision hat registered its script, which nothing starts.
    EXPECT_EQ(rt->getNumHardwareTriggers(), 1);
}

// Runs each case frame by frame on virtual time and notes the frame in which its script stops. At
// 60 frames a second, 2 seconds end in frame 120, and 30 seconds are cut to 20 and end in frame
// 1200. The plain wait has no such limit, so its 30 seconds last until frame 1800.
TEST_F(DeviceBlocks, TimedBlocksWaitAtMostTwentySecondsAndNoNumberIsNoTime) {
    struct Case {
        const char* step;
        BlockValue* duration;
        int64_t overInFrame;  // the wait starts in frame 0
    };
    auto seconds = [](const char* text) { return BlockValue::createString(text); };
    BlockValue* infinite = BlockValue::createDouble(INFINITY);
    engine::Clock& clock = engine::Clock::instance();
    for (Case c : {Case{"blockWedo2RunMotorFor", seconds("2"), 120}, Case{"blockWedo2RunMotorFor", seconds("30"), 1200},
                   Case{"blockWedo2RunMotorFor", infinite, 1200}, Case{"blockWedo2RunMotorFor", seconds("-1"), 1},
                   Case{"blockWedo2RunMotorFor", seconds("abc"), 1}, Case{"blockWedo2PlayToneFor", seconds("30"), 1200},
                   Case{"blockWedo2PlayToneFor", seconds("-1"), 1}, Case{"blockWedo2PlayToneFor", seconds("abc"), 1},
                   // The plain wait finishes in its first step when there is no time to wait.
                   Case{"blockControlWait", seconds("30"), 1800}, Case{"blockControlWait", seconds("-1"), 0},
                   Case{"blockControlWait", seconds("abc"), 0}, Case{"blockControlWait", infinite, 0}}) {
        // Expected frames are absolute indexes, so the clock has to start again from frame 0 for
        // each case.
        clock.useVirtualTime();
        Block* block = blk(c.step);
        // The tone block takes its duration in its second socket, the other two in their first.
        int socket = std::strcmp(c.step, "blockWedo2PlayToneFor") == 0 ? 1 : 0;
        block->getLabel()->setSocketAt(socket, lit(c.duration));
        Script* script = running(block);
        int64_t over = -1;
        // The bound lies above the longest expected wait of 1800 frames. A script that never ends
        // leaves -1 behind and fails the check instead of hanging the test.
        for (int frame = 0; frame < 2000 && over < 0; ++frame) {
            turn(script);
            // The index is taken before the clock advances, so a block that finishes in its first
            // turn gives 0 and not 1.
            if (!script->isRunning()) over = clock.getFrameIndex();
            clock.advanceFrame();
        }
        EXPECT_EQ(over, c.overInFrame) << c.step << " " << c.duration->getStdString();
    }
}

// The three answers are independent: a sphero is hardware without wanting events, and a nesttherm
// is hardware without a help page (-1). A model alone makes no device, but "bb8" turns the help id
// of an ollie from 2 into 4.
TEST_F(DeviceBlocks, ActorsStandForDevicesByTheirVariables) {
    struct Case {
        std::vector<std::string> variables;
        const char* model;
        bool hardware, events;
        int helpId;
    };
    // In the last case the help id is that of the sphero, although the wedo2 variable is set
    // first, so the order is not that of setting. Events are still wanted because of the wedo2.
    for (const Case& c : std::vector<Case>{
             {{}, nullptr, false, false, -1},
             {{"hardware_model"}, "bb8", false, false, -1},
             {{"hardware_drone_id"}, nullptr, true, true, 0},
             {{"hardware_sphero_id"}, nullptr, true, false, 1},
             {{"hardware_ollie_id"}, nullptr, true, true, 2},
             {{"hardware_ollie_id"}, "bb8", true, true, 4},
             {{"hardware_hue_id"}, nullptr, true, false, 3},
             {{"hardware_nesttherm_id"}, nullptr, true, false, -1},
             {{"hardware_nestsmoke_id"}, nullptr, true, false, -1},
             {{"hardware_jumping_sumo_id"}, nullptr, true, false, 5},
             {{"hardware_wedo2_id"}, nullptr, true, true, 6},
             {{"hardware_wedo2_id", "hardware_sphero_id"}, nullptr, true, true, 1},  // the first in order wins
         }) {
        engine::RefPtr<Sprite> actor(Sprite::create());
        for (const std::string& v : c.variables) actor->getVariables()->setObject(BlockValue::createString("id"), v);
        // Must follow the loop, which has already given hardware_model the placeholder "id" in the
        // case that lists it.
        if (c.model) actor->getVariables()->setObject(BlockValue::createString(c.model), "hardware_model");
        std::string what = c.variables.empty() ? "no variables" : c.variables.front();
        EXPECT_EQ(actor->hasHardware(), c.hardware) << what;
        EXPECT_EQ(DeviceSeam::get().wantsRuntimeEvents(actor.get()), c.events) << what;
        EXPECT_EQ(actor->getHardwareHelpId(), c.helpId) << what;
        // From here on the expectations are the same for every case: even an actor that counts as
        // hardware has no connection, no battery level and no panel.
        EXPECT_FALSE(actor->isConnected()) << what;
        EXPECT_EQ(actor->getBatteryLevel(), -1) << what;
        EXPECT_EQ(DeviceUIHelper().getPanelForDevice(actor.get()), nullptr) << what;
    }
}

// A project written for devices loads and runs its other blocks as usual.
class DeviceProject : public BlockProjectTest {};

TEST_F(DeviceProject, RunsStraightThroughItsDeviceBlocks) {
    load("projects/devices");
    EXPECT_TRUE(actor("Hub")->hasHardware("wedo2"));
    EXPECT_TRUE(DeviceSeam::get().wantsRuntimeEvents(actor("Hub")));
    EXPECT_FALSE(DeviceSeam::get().wantsRuntimeEvents(actor("Lamp")));
    rt()->triggerFlag();
    frames(2);
    EXPECT_EQ(printed("0"), 1);  // the lamp's brightness
    EXPECT_EQ(printed("clockwise"), 0);  // the motor runs for half a second
    // Half a second is 30 frames, so after 2 frames the motor still holds its script back, and
    // after 32 the direction has been printed.
    frames(30);
    EXPECT_EQ(printed("clockwise"), 1);
    EXPECT_EQ(printed("72"), 1);  // through the drone, the robot and the plane in the same turn
    // Leaves time for every started script to end, so that the runtime can be expected to stand
    // still; the collision script must not have printed by then.
    frames(60);
    EXPECT_EQ(printed("collided"), 0);
    EXPECT_FALSE(rt()->isRunning());
    EXPECT_FALSE(log->contains("not implemented"));
}
