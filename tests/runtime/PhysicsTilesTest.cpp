// Tile bodies lie under their pictures: on a stage as the project was made,
// on a larger one (the design centred in it) and with the camera scrolling.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "runtime/ActorsLayer.h"
#include "runtime/DisplayFixture.h"
#include "runtime/Physics.h"
#include "runtime/TileLayer.h"

using namespace runtime;

namespace {

const int C = 1 * 32 + 1;  // castle

struct Rect {
    float x, y;  // lower-left corner on the canvas, y up
    bool operator<(const Rect& o) const { return x < o.x || (x == o.x && y < o.y); }
};

class PhysicsTilesTest : public display_test::DisplayTest {
protected:
    // Where each tile picture is drawn on the canvas.
    std::vector<Rect> pictures() {
        TileLayer* tiles = stage()->getTileLayer();
        std::vector<Rect> at;
        engine::Array* sprites = tiles->getTileSprites();
        for (std::size_t i = 0; i < sprites->count(); ++i) {
            engine::Sprite* tile = sprites->at<engine::Sprite>(i);
            at.push_back({tiles->getPositionX() + tile->getPositionX(), tiles->getPositionY() + tile->getPositionY()});
        }
        std::sort(at.begin(), at.end());
        return at;
    }
    // Where an actor standing on each tile body would be drawn, 80 pixels square.
    std::vector<Rect> bodies() {
        Physics* physics = Physics::sharedInstance();
        engine::Vec2 scroll = stage()->getActorsLayer()->getContent()->getPosition();
        double h = stage()->getHeight();
        std::vector<Rect> at;
        for (b2Body* body = physics->getWorld()->GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() != b2_staticBody || physics->edgeName(body) || !body->GetUserData().pointer) continue;
            double x = body->GetPosition().x * 30, y = body->GetPosition().y * 30;
            at.push_back({float(scroll.x + x - 40), float(scroll.y + h - (y + 40))});
        }
        std::sort(at.begin(), at.end());
        return at;
    }
    static void expectSame(const std::vector<Rect>& a, const std::vector<Rect>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
        }
    }
};

}  // namespace

TEST_F(PhysicsTilesTest, TileBodiesLieUnderTheirPicturesScrolledAndNot) {
    std::vector<std::vector<int>> map(8, std::vector<int>(10, 0));  // 800 × 640, larger than the stage
    map[3][2] = map[3][3] = C;
    for (int& cell : map[4]) cell = C;
    map[7][6] = C;
    for (double w : {480.0, 640.0}) {
        SCOPED_TRACE(w);
        stage()->setCanvasSize(w, w * 0.75);  // the design is 480 × 360, centred in a larger canvas
        stage()->getTileLayer()->loadMap(map);
        expectSame(pictures(), bodies());
        EXPECT_EQ(pictures().size(), 13u);

        // The camera follows an actor to the map's lower right: tiles and
        // actors scroll together.
        Sprite* lead = actor("Lead");
        lead->getSpriteObj()->spriteSetPosition(700, 600);
        stage()->getTileLayer()->setCamera(lead);
        drawFrame();
        ASSERT_NE(stage()->getActorsLayer()->getContent()->getPosition(), engine::Vec2(0, 0));
        expectSame(pictures(), bodies());
        stage()->getTileLayer()->setCamera(nullptr);
        stage()->getActorsLayer()->getContent()->setPosition(0, 0);
    }
}
