/*
 * Checks the table of steps and the blocks and labels built from its rows. A row is found by name,
 * function or index, and gives a block its function, its container count and a label template,
 * which is parsed into literal sockets. The later tests edit, clone and walk such blocks. Many
 * checks compare pointers on purpose, to tell shared rows and values from copies.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Log.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/StepTable.h"
#include "runtime/blocks/ControlBlocks.h"
#include "runtime/blocks/EventBlocks.h"
#include "runtime/blocks/StepPlaceholder.h"

using namespace runtime;

TEST(StepTable, HasEveryRowWithItsFlagsAndAnEndRow) {
    std::map<uint32_t, int> byFlags;
    int rows = 0;
    // The walk stops at the row without a name, so the table depends on that end row; NUM_STEPS
    // does not count it.
    for (const StepInfo* step = g_steps; step->stepName; ++step, ++rows) {
        ++byFlags[step->flags];
        EXPECT_NE(step->function, nullptr) << step->stepName;
        EXPECT_NE(step->category, nullptr) << step->stepName;
    }
    EXPECT_EQ(rows, NUM_STEPS);
    EXPECT_EQ(g_steps[NUM_STEPS].function, nullptr);
    // These counts add up to 451. Adding a row or changing a row's flags changes them, so they
    // have to be updated together with the table.
    EXPECT_EQ(byFlags[0x101], 13);
    EXPECT_EQ(byFlags[0x100], 278);
    EXPECT_EQ(byFlags[0x10000], 118);
    EXPECT_EQ(byFlags[0x10100], 34);
    EXPECT_EQ(byFlags[0], 8);
}

TEST(StepTable, LooksUpByNameAndFunctionAndIndex) {
    // Catches what is logged from here on, so that the message of the failed lookup can be
    // checked.
    engine::ScopedLogCapture log;
    const StepInfo* flag = findStepByFunc("registerFlagTrigger");
    ASSERT_NE(flag, nullptr);
    // Lookups return the table's own rows, which is why addresses can be compared here and in the
    // tests below.
    EXPECT_EQ(flag, &g_steps[0]);
    EXPECT_EQ(findStepByFunc(registerFlagTrigger), flag);
    EXPECT_EQ(getStepByIndex(0), flag);
    // The index just past the last step still gives the end row, which has no name; one further
    // gives null.
    EXPECT_EQ(getStepByIndex(NUM_STEPS)->stepName, nullptr);
    EXPECT_EQ(getStepByIndex(NUM_STEPS + 1), nullptr);
    // Index −1 gives some row of the table, and the end row must not be among the answers. One
    // call would say little about the others, so it is asked 20 times.
    for (int i = 0; i < 20; ++i) {
        const StepInfo* any = getStepByIndex(-1);
        ASSERT_NE(any, nullptr);
        EXPECT_LT(any - g_steps, NUM_STEPS);
    }
    // Names are matched with their case, so the capital R makes this a miss, which returns null
    // and is logged.
    EXPECT_EQ(findStepByFunc("RegisterFlagTrigger"), nullptr);
    EXPECT_TRUE(log.contains("not found: RegisterFlagTrigger"));
    // Rows whose function is nop share it; the first such row is found.
    EXPECT_STREQ(findStepByFunc(findStepByFunc("blockLooksVideo")->function)->stepName, "registerExternalTrigger");
    EXPECT_STREQ(findStepByFunc("blockControlIfElse")->optionList, "if,else");
    EXPECT_EQ(findStepByFunc("blockControlIfElse")->containerCount, 2u);
    EXPECT_STREQ(findStepByFunc("blockb*DroneSetPlaneSpeed")->category, "hardware-drone-swing");
}

// The steps for the mouse carry labels that speak of touch, and the templates are complete without
// any set-up call in this test. Words that have nothing to do with a pointer, such as "stage",
// come through mapPointerWording unchanged.
TEST(StepTable, TouchWordingFilledAtStartUp) {
    EXPECT_STREQ(findStepByFunc("registerSpriteTrigger")->labelTemplate, "when actor touched");
    EXPECT_STREQ(findStepByFunc("valueSensingMouseX")->labelTemplate, "touch x");
    EXPECT_STREQ(findStepByFunc("valueSensingMouseY")->labelTemplate, "touch y");
    EXPECT_STREQ(findStepByFunc("valueSensingMouseDown")->labelTemplate, "touching screen?");
    EXPECT_STREQ(mapPointerWording("stage"), "stage");
}

// Rows not built yet share this body (their owners replace it row by row).
TEST(StepTable, PlaceholderLogsOncePerRow) {
    engine::ScopedLogCapture log;
    // Each row has a flag of its own that remembers whether its message was logged. The second
    // command call finds the flag set and stays quiet, while the reporter's separate flag lets its
    // first message through.
    bool commandLogged = false, reporterLogged = false;
    EXPECT_EQ(stepNotImplemented("blockSomething", commandLogged, false), nullptr);
    EXPECT_EQ(stepNotImplemented("blockSomething", commandLogged, false), nullptr);
    // The last argument marks a reporter, which has to return a value and gives the shared nil; a
    // command returns null.
    EXPECT_EQ(stepNotImplemented("valueSomething", reporterLogged, true), BlockValue::getNil());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"not implemented: blockSomething", "not implemented: valueSomething"}));
}

// A new block gets the sockets its template declares.
TEST(LabelTemplate, MakesSocketsByMarker) {
    struct Case {
        const char* templ;
        std::vector<std::string> texts;  // text forms of the literal sockets
        std::vector<uint32_t> kinds;
    };
    // Each marker in braces makes one socket, except images and varargs, which make none. A
    // default after the colon is kept as text, so {number:10} holds the string "10", while a bare
    // {number} holds the double 0. For a choice, the part after the first colon names the menu:
    // {choice:fontsize:18} starts with "18".
    const Case cases[] = {
        {"repeat {number:10}", {"10"}, {BlockValue::TYPE_STRING}},
        {"when {boolean} occurs", {"true"}, {BlockValue::TYPE_BOOLEAN}},
        {"go to x:{number} y:{number}", {"0", "0"}, {BlockValue::TYPE_DOUBLE, BlockValue::TYPE_DOUBLE}},
        {"save {string:value} for {choice:permissions}", {"value", ""}, {0, 0}},
        {"when {choice:keys} pressed", {"up arrow"}, {0}},
        {"font {choice:fontsize:18}", {"18"}, {0}},
        {"{image:button-play.png} on start", {}, {}},
        {"print {string}{varargs}", {""}, {0}},
        {"enable {boolean:true}", {"true"}, {0}},
    };
    for (const Case& c : cases) {
        Label* label = Label::create();
        label->parseLabel(c.templ);
        // Stops the test if the count is wrong, since the loop below would otherwise ask for
        // sockets that are not there.
        ASSERT_EQ(label->getNumSockets(), static_cast<int>(c.texts.size())) << c.templ;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            Label* socket = label->getSocketAt(static_cast<int>(i));
            EXPECT_EQ(socket->getBlockType(), Block::BLOCK_TYPE_LITERAL);
            EXPECT_EQ(socket->getValue()->getStdString(), c.texts[i]) << c.templ;
            EXPECT_EQ(socket->getValue()->getType(), c.kinds[i]) << c.templ;
        }
    }
    // A boolean socket holds the one shared true value, not a new one.
    EXPECT_EQ(Label::create("registerTrigger")->getSocketAt(0)->getValue(), BlockValue::getTrue());
}

// Parsing a second template without markers replaces no sockets, so the value of the first one
// survives a plain wording.
TEST(LabelTemplate, TemplateWithoutSocketsKeepsSockets) {
    Label* label = Label::create();
    label->parseLabel("say {string:Hi}");
    label->parseLabel("just text");
    ASSERT_EQ(label->getNumSockets(), 1);
    EXPECT_EQ(label->getSocketAt(0)->getValue()->getStdString(), "Hi");
}

TEST(Blocks, MadeFromTheirRow) {
    Block* repeat = Block::create("blockControlRepeat");
    EXPECT_EQ(repeat->getScriptFunc(), blockControlRepeat);
    EXPECT_EQ(repeat->getNumContainers(), 1);
    ASSERT_EQ(repeat->getLabel()->getNumSockets(), 1);
    // The template's default is the text "10"; its native form is the integer 10, which spares
    // later reads from parsing the text.
    BlockValue* count = repeat->getLabel()->getSocketAt(0)->getNativeValue();
    EXPECT_EQ(count->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(count->getInteger(), 10);
    // The normal form is made once and kept.
    EXPECT_EQ(repeat->getLabel()->getSocketAt(0)->getNativeValue(), count);

    engine::ScopedLogCapture log;
    // A name without a row still gives a block, only without function, label or containers. Its
    // step info is not null and has flags 0, so code that reads the flags need not test for such
    // blocks first.
    Block* unknown = Block::create("blockFromTheFuture");
    EXPECT_TRUE(log.contains("not found: blockFromTheFuture"));
    EXPECT_EQ(unknown->getScriptFunc(), nullptr);
    EXPECT_EQ(unknown->getLabel(), nullptr);
    EXPECT_EQ(unknown->getNumContainers(), 0);
    EXPECT_EQ(unknown->getStepInfo()->flags, 0u);
}

TEST(Blocks, SocketEditing) {
    Label* label = Label::create();
    label->setNumSockets(2);
    // Sockets made by setting a count start as empty texts, not as null.
    EXPECT_EQ(label->getSocketAt(1)->getValue()->getStdString(), "");
    label->setSocketAt(0, Label::create(BlockValue::createString("a")));
    // Inserting at 0 moves the socket with "a" to place 1, and removing place 0 brings it back.
    label->addSocketAt(0);
    ASSERT_EQ(label->getNumSockets(), 3);
    EXPECT_EQ(label->getSocketAt(1)->getValue()->getStdString(), "a");
    label->removeSocketAt(0);
    EXPECT_EQ(label->getSocketAt(0)->getValue()->getStdString(), "a");

    Label* definition = Label::create();
    definition->setNumSockets(2);
    definition->getSocketAt(0)->setName("x");
    definition->getSocketAt(1)->setName("y");
    Label* call = Label::create();
    // The call gets one socket for each parameter of the definition, and the parameter's name
    // becomes the text it holds.
    call->cloneSocketsForFunction(definition);
    ASSERT_EQ(call->getNumSockets(), 2);
    EXPECT_EQ(call->getSocketAt(1)->getValue()->getStdString(), "y");

    Block* comment = Block::create("blockComment");
    // The argument is the width to use when none was set; once setWidth has been called it no
    // longer matters.
    EXPECT_EQ(comment->getWidth(120), 120);
    comment->setWidth(40);
    EXPECT_EQ(comment->getWidth(120), 40);
    EXPECT_EQ(comment->getContainerAt(5), nullptr);
    comment->setContainerAt(5, comment);  // ignored
}

TEST(Blocks, CloneCopiesTheStackAndSharesLiteralValues) {
    Block* top = Block::create("registerFlagTrigger");
    Block* wait = Block::create("blockControlWait");
    Block* ifElse = Block::create("blockControlIfElse");
    // Raises the count from the row's two containers to three, to show that a clone takes the
    // block's own count and not the row's.
    ifElse->setNumContainers(3);
    ifElse->setContainerAt(1, Block::create("blockControlStopScript"));
    ifElse->addContainerLabel(Label::create("blockControlIf"));
    top->setNext(wait);
    wait->setNext(ifElse);
    top->setUiX(12);
    wait->setName("w");

    // Cloning the top block copies the whole stack below it, including nested containers and
    // container labels.
    Block* copy = top->clone();
    ASSERT_NE(copy->getNext(), nullptr);
    Block* waitCopy = copy->getNext();
    EXPECT_NE(waitCopy, wait);
    EXPECT_EQ(waitCopy->getName(), "w");
    EXPECT_EQ(copy->getUiX(), 12);
    // The copied socket points at the same value object as the original. Code that changes a
    // literal must therefore put in a new value and not write into the old one, or both blocks
    // would change.
    EXPECT_EQ(waitCopy->getLabel()->getSocketAt(0)->getValue(), wait->getLabel()->getSocketAt(0)->getValue());
    Block* ifCopy = waitCopy->getNext();
    ASSERT_NE(ifCopy, nullptr);
    EXPECT_EQ(ifCopy->getNumContainers(), 3);
    EXPECT_NE(ifCopy->getContainerAt(1), nullptr);
    EXPECT_NE(ifCopy->getContainerAt(1), ifElse->getContainerAt(1));
    EXPECT_EQ(ifCopy->getNumContainerLabels(), 1);
}

TEST(Blocks, VisitsInOrderAndFindsIds) {
    Block* top = Block::create("registerFlagTrigger");
    Block* loop = Block::create("blockControlRepeat");
    Block* inner = Block::create("blockControlWait");
    Block* after = Block::create("blockControlStopScript");
    top->setNext(loop);
    loop->setContainerAt(0, inner);
    loop->setNext(after);
    // The highest id sits on the nested block and a lower one on the last block, so the largest id
    // is found only by a walk that enters containers and does not simply keep the last id seen.
    inner->setWebId(7);
    after->setWebId(3);

    std::vector<Block*> order;
    struct Recorder : BlockVisitor {
        std::vector<Block*>* order;
        // Returning false lets the walk go on to the next block.
        bool visit(Block* b) override { order->push_back(b); return false; }
    } recorder;
    recorder.order = &order;
    top->visitBlock(&recorder);
    // top, its label, loop, loop label and its socket, inner (+ label, socket), after (+ label)
    std::vector<Block*> blocks;
    // Labels and sockets are visited as well, so they are filtered out before the order is
    // compared: a block comes first, then what it contains, then the block after it.
    for (Block* b : order) if (b->getBlockType() == Block::BLOCK_TYPE_BLOCK) blocks.push_back(b);
    EXPECT_EQ(blocks, (std::vector<Block*>{top, loop, inner, after}));
    EXPECT_EQ(top->findBlock(7), inner);
    EXPECT_EQ(top->findBlock(99), nullptr);

    MaxIdBlockVisitor max;
    top->visitBlock(&max);
    EXPECT_EQ(max.getMaxId(), 7);
    ClearIdBlockVisitor clear;
    top->visitBlock(&clear);
    EXPECT_FALSE(inner->hasWebId());
}

TEST(Blocks, PuzzleContextMarksNewBlocks) {
    EXPECT_FALSE(Block::create("blockControlWait")->isCreatedInPuzzle());
    {
        // The context lasts as long as this object. Leaving the braces ends it, and blocks made
        // later are no longer marked.
        CreateBlocksInPuzzleContext puzzle;
        EXPECT_TRUE(CreateBlocksInPuzzleContext::isInPuzzleContext());
        Block* made = Block::create("blockControlWait");
        EXPECT_TRUE(made->isCreatedInPuzzle());
        EXPECT_TRUE(made->clone()->isCreatedInPuzzle());
    }
    EXPECT_FALSE(CreateBlocksInPuzzleContext::isInPuzzleContext());
}

TEST(Blocks, RarelySetFieldsStartEmptyAndGoWithClones) {
    Block* plain = Block::create("blockControlWait");
    EXPECT_EQ(plain->getCustomLabel(), "");
    EXPECT_EQ(plain->getAnnotation(), "");
    EXPECT_EQ(plain->getCategoryOverride(), "");
    EXPECT_EQ(plain->getNumContainerLabels(), 0);
    EXPECT_EQ(plain->getContainerLabelAt(0), nullptr);
    EXPECT_EQ(plain->getWidth(9), 9);
    // Setting an empty value on a block that has none must leave it reading as empty.
    plain->setNumContainerLabels(0);
    plain->setAnnotation("");
    EXPECT_EQ(plain->getAnnotation(), "");

    Block* block = Block::create("blockControlRepeat");
    block->setCustomLabel("again");
    block->setCategoryOverride("looks");
    block->setAnnotationProgress(2, 5);
    EXPECT_EQ(block->getAnnotation(), "2 / 5");
    block->setAnnotationTruth(false);  // made when read, as the progress
    EXPECT_EQ(block->getAnnotation(), "false");
    block->setAnnotationTruth(true);
    block->setAnnotation("done");  // the last one set wins
    EXPECT_EQ(block->getAnnotation(), "done");
    block->setHeight(30);
    // The third argument is the label's template, which getLabelText returns with its marker still
    // in it.
    block->addContainerLabel(Label::create("nop", "wrapper", "else {button:add}"));
    EXPECT_EQ(block->getContainerLabelAt(0)->getLabelText(), "else {button:add}");

    Block* copy = block->clone();
    EXPECT_EQ(copy->getCustomLabel(), "again");
    EXPECT_EQ(copy->getCategoryOverride(), "looks");
    EXPECT_EQ(copy->getHeight(0), 30);
    ASSERT_EQ(copy->getNumContainerLabels(), 1);
    EXPECT_EQ(copy->getContainerLabelAt(0)->getLabelText(), "else {button:add}");
    // The template's socket comes along with the label, as a copy.
    ASSERT_EQ(copy->getLabel()->getNumSockets(), 1);
    // The socket is a new object while its value is shared, so giving the copy another value
    // leaves the original alone.
    EXPECT_NE(copy->getLabel()->getSocketAt(0), block->getLabel()->getSocketAt(0));
    EXPECT_EQ(copy->getLabel()->getSocketAt(0)->getValue(), block->getLabel()->getSocketAt(0)->getValue());

    // A reporter's copy has the original's sockets, not its template's.
    Label* join = Label::create("valueOpJoin");
    ASSERT_EQ(join->getNumSockets(), 2);
    // The row's template would give two sockets again, so a clone with only one shows that the
    // sockets are taken from the original.
    join->removeSocketAt(1);
    Label* joinCopy = static_cast<Label*>(join->clone());
    EXPECT_EQ(joinCopy->getScriptFunc(), join->getScriptFunc());
    ASSERT_EQ(joinCopy->getNumSockets(), 1);
    EXPECT_EQ(joinCopy->getSocketAt(0)->getValue()->getStdString(), "hello");
}

TEST(Blocks, RowsFoundOnceGiveTheSameBlocksAsNames) {
    const StepInfo* row = findStepByFunc("blockControlWait");
    ASSERT_EQ(lookupStepByName("blockControlWait"), row);
    // The text is 18 characters long: the 16 of the real name, a zero character and an x. A
    // comparison that stopped at the zero would take it for the real step, so the whole length has
    // to count.
    EXPECT_EQ(lookupStepByName(std::string("blockControlWait\0x", 18)), nullptr);
    EXPECT_EQ(lookupStepByName("noSuchStep"), nullptr);

    Block* byName = Block::create("blockControlWait");
    Block* withLabel = Block::createForStep(row, true);
    // With false the block comes without a label, for callers that put in their own, but its
    // function and container count still come from the row.
    Block* bare = Block::createForStep(row, false);
    EXPECT_EQ(withLabel->getScriptFunc(), byName->getScriptFunc());
    ASSERT_NE(withLabel->getLabel(), nullptr);
    EXPECT_EQ(withLabel->getLabel()->getNumSockets(), byName->getLabel()->getNumSockets());
    EXPECT_EQ(bare->getLabel(), nullptr);
    EXPECT_EQ(bare->getScriptFunc(), byName->getScriptFunc());
    EXPECT_EQ(Block::createForStep(findStepByFunc("blockControlRepeat"), false)->getNumContainers(), 1);

    const StepInfo* join = findStepByFunc("valueOpJoin");
    EXPECT_EQ(Label::createReporter(join, true)->getNumSockets(), Label::create("valueOpJoin")->getNumSockets());
    EXPECT_EQ(Label::createReporter(join, false)->getNumSockets(), 0);
    // Without a row the result is still a usable label and not null.
    EXPECT_EQ(Label::createReporter(nullptr, false)->getBlockType(), Block::BLOCK_TYPE_LABEL);
}
