// "set property" and "property of" move, turn, size and dress actors the way
// the motion and looks blocks do, and read them back in block units.
#include "runtime/BlockProjectTest.h"

using quibly_test::BlockProjectTest;

class SpriteProperties : public BlockProjectTest {};

TEST_F(SpriteProperties, SetAndReadThroughTheDisplayObject) {
    load("var/properties");
    send("set");
    runtime::SpriteObj* a = display("A");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->spriteGetPositionX(), 240 + 30);
    EXPECT_DOUBLE_EQ(a->spriteGetPositionY(), 180 + 20);
    EXPECT_DOUBLE_EQ(a->spriteGetDirection(), 45);
    EXPECT_DOUBLE_EQ(a->spriteGetScale(), 0.5);
    EXPECT_EQ(actor("A")->getCurrentCostume(), 1);
    EXPECT_FALSE(a->spriteIsVisible());

    send("get");
    EXPECT_DOUBLE_EQ(var("x")->getDouble(), 30);
    EXPECT_DOUBLE_EQ(var("y")->getDouble(), -20);
    EXPECT_DOUBLE_EQ(var("dir")->getDouble(), 45);
    EXPECT_DOUBLE_EQ(var("size")->getDouble(), 50);
    EXPECT_EQ(var("costume")->getInteger(), 2);
    EXPECT_EQ(var("name")->getStdString(), "two");
    EXPECT_FALSE(var("visible")->getBoolean());
    EXPECT_DOUBLE_EQ(var("width")->getDouble(), 80 * 0.5);
}

TEST_F(SpriteProperties, StageSceneByName) {
    load("var/properties");
    send("read scene");
    EXPECT_EQ(var("scene")->getInteger(), 1);
    send("night");
    send("read scene");
    EXPECT_EQ(var("scene")->getInteger(), 2);
}
