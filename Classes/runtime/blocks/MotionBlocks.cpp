// Block functions of the category "motion": they place and turn the script's
// actor through its display object, which keeps stage coordinates (origin at
// the canvas's top-left, y down). Blocks speak block coordinates (origin at
// the centre, y up) and directions (90 = right), converted here.
#include "runtime/blocks/MotionBlocks.h"

#include <cmath>
#include <string>

#include "engine/Boxed.h"
#include "engine/Dictionary.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"
#include "runtime/blocks/SocketReader.h"

namespace runtime {

namespace {

// Each command looks up the script's actor and its display object, and does nothing when either is
// missing. It then works out a new stage position or rotation, writes it to the display object,
// pushes the new reading to the watchers and, for most moves, hands the old and new points to the
// pen trail. The old point therefore has to be read before the write. A null result means the
// block is finished; the glide returns true while it still has way to go and keeps its progress in
// the script's data. The reporters run the same conversions in the other direction.
constexpr double PI = 3.141592653589793;

// Gives 0 without a stage, so the conversions built on it still work but then return plain stage
// distances instead of distances from the centre.
double stageWidth() {
    Stage* stage = Runtime::sharedInstance()->getStage();
    return stage ? stage->getWidth() : 0;
}

double stageHeight() {
    Stage* stage = Runtime::sharedInstance()->getStage();
    return stage ? stage->getHeight() : 0;
}

// Null when the script has no actor or the actor has no display object. A block that gets a
// non-null result here may use script->getSprite() without a further check.
SpriteObj* displayOf(Script* script) {
    Sprite* actor = script->getSprite();
    return actor ? actor->getSpriteObj() : nullptr;
}

// On a stage 400 wide and 300 high, the stage point (100, 50) is (-100, 100) in block coordinates:
// 100 - 200 across, and 150 - 50 up. Both functions need a non-null object.
double blockX(SpriteObj* obj) { return obj->spriteGetPositionX() - stageWidth() / 2; }
double blockY(SpriteObj* obj) { return stageHeight() / 2 - obj->spriteGetPositionY(); }

// The blocks' angle: counter-clockwise from the right.
double angleOf(double rotation) { return std::fmod(360 - std::fmod(rotation, 360), 360); }

// Call it after the display object has been changed, since it reads the position back from there.
// The actor must have a display object, which is not checked here. The reporter function itself is
// passed to say which reading has changed.
void refreshX(Sprite* actor) {
    Runtime* runtime = Runtime::sharedInstance();
    if (runtime->getNumWatchers() == 0) return;  // no value made for nobody
    runtime->updateWatcher(actor, valueMotionXPosition, nullptr, BlockValue::createDouble(blockX(actor->getSpriteObj())));
}

void refreshY(Sprite* actor) {
    Runtime* runtime = Runtime::sharedInstance();
    if (runtime->getNumWatchers() == 0) return;  // no value made for nobody
    runtime->updateWatcher(actor, valueMotionYPosition, nullptr, BlockValue::createDouble(blockY(actor->getSpriteObj())));
}

// Reads the direction back from the display object instead of taking it as an argument, so the
// watchers get what the object reports after the rotation was set.
void refreshDirection(Sprite* actor) {
    Runtime* runtime = Runtime::sharedInstance();
    if (runtime->getNumWatchers() == 0) return;  // no value made for nobody
    runtime->updateWatcher(actor, valueMotionDirection, nullptr, BlockValue::createDouble(actor->getSpriteObj()->spriteGetDirection()));
}

// Places the actor at a stage point, refreshes both position watchers and
// draws the pen trail from where it stood.
void placeAt(Sprite* actor, double x, double y) {
    SpriteObj* obj = actor->getSpriteObj();
    // Taken before spriteSetPosition, because afterwards the starting point of the trail could no
    // longer be read.
    double x0 = obj->spriteGetPositionX(), y0 = obj->spriteGetPositionY();
    obj->spriteSetPosition(x, y);
    refreshX(actor);
    refreshY(actor);
    _doBlockMotionPenTrail(actor, x0, y0, x, y);
}

// Where a "where" choice points, in stage coordinates: the touch, an edge (only
// the coordinate it fixes changes) or another actor. False for an unknown actor.
bool targetPoint(SpriteObj* obj, const std::string& where, double& tx, double& ty) {
    // Preset to the actor's own place. An edge then overwrites one coordinate and leaves the
    // other, and a false return leaves both as they are, so a caller may use the point without
    // checking the result.
    tx = obj->spriteGetPositionX();
    ty = obj->spriteGetPositionY();
    if (where == "mouse-pointer") {
        Stage* stage = Runtime::sharedInstance()->getStage();
        if (!stage) return false;
        engine::Vec2 p = stage->stageGetMousePos();
        tx = p.x;
        ty = p.y;
        return true;
    }
    if (where == "left edge") tx = 0;
    else if (where == "right edge") tx = stageWidth();
    else if (where == "top edge") ty = 0;
    else if (where == "bottom edge") ty = stageHeight();
    else {
        // Any text that is neither the pointer nor an edge is taken as an actor's name. An actor
        // without a display object has no position and counts as unknown.
        Sprite* target = Sprite::getSpriteByName(where.c_str());
        if (!target || !target->getSpriteObj()) return false;
        tx = target->getSpriteObj()->spriteGetPositionX();
        ty = target->getSpriteObj()->spriteGetPositionY();
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- helpers

void _doBlockMotionPenTrail(Sprite* actor, double x0, double y0, double x1, double y1) {
    // Every caller reports its moves without looking at the pen; the test for a raised pen is made
    // here, once for all of them.
    if (!actor || !actor->isPenDown()) return;
    if (PenTrailDrawer drawer = getPenTrailDrawer()) drawer(actor, x0, y0, x1, y1);
}

namespace {
// Null until setPenTrailDrawer is called, and one drawer serves all actors: installing another
// replaces it, and null turns trails off again.
PenTrailDrawer s_penTrailDrawer = nullptr;
}

void setPenTrailDrawer(PenTrailDrawer drawer) { s_penTrailDrawer = drawer; }
PenTrailDrawer getPenTrailDrawer() { return s_penTrailDrawer; }

// Takes a block coordinate and keeps the stage y: on a stage 400 wide, bx = -50 puts the actor at
// stage x 150. A null actor or one without a display object is ignored, so callers need not check.
void _doBlockMotionSetX(Sprite* actor, double bx) {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    if (!obj) return;
    double x0 = obj->spriteGetPositionX(), y0 = obj->spriteGetPositionY();
    double x = stageWidth() / 2 + bx;
    obj->spriteSetPosition(x, y0);
    refreshX(actor);
    _doBlockMotionPenTrail(actor, x0, y0, x, y0);
}

// The counterpart for y, where the sign turns because block y points up: on a stage 300 high, by =
// 50 gives stage y 100. The stage x is kept, so only the y watcher needs a refresh.
void _doBlockMotionSetY(Sprite* actor, double by) {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    if (!obj) return;
    double x0 = obj->spriteGetPositionX(), y0 = obj->spriteGetPositionY();
    double y = stageHeight() / 2 - by;
    obj->spriteSetPosition(x0, y);
    refreshY(actor);
    _doBlockMotionPenTrail(actor, x0, y0, x0, y);
}

void _doBlockMotionPointDirection(Sprite* actor, double direction) {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    if (!obj) return;
    // Direction 90 means facing right, which is rotation 0 on the display object. Direction 180
    // gives rotation 90, facing down.
    obj->spriteSetRotation(direction - 90);
    refreshDirection(actor);
}

// ---------------------------------------------------------------- moving

BlockValue* blockMotionMove(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    double r = obj->spriteGetRotation();
    double steps = read.number(0);
    // y grows downwards on the stage, so rotation 90 moves down the screen.
    double dx = steps * std::cos(r * PI / 180), dy = steps * std::sin(r * PI / 180);
    // Ten steps at rotation 0 give (10, 0), and at rotation 90 they give (0, 10), down the screen.
    // The trail below ends at the computed point x + dx, y + dy, not at a position read back.
    obj->spriteMove(dx, dy);
    refreshX(actor);
    refreshY(actor);
    _doBlockMotionPenTrail(actor, x, y, x + dx, y + dy);
    return nullptr;
}

BlockValue* blockMotionTurnCW(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    // A positive angle adds to the rotation, which is clockwise on screen because stage y points
    // down.
    obj->spriteRotate(read.number(0));
    Runtime::sharedInstance()->updateAllWatchers();
    return nullptr;
}

BlockValue* blockMotionTurnCCW(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    // The same rotation as the clockwise block with the sign turned, so a negative angle here
    // turns clockwise.
    obj->spriteRotate(-read.number(0));
    refreshDirection(script->getSprite());
    return nullptr;
}

BlockValue* blockMotionPointDirection(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    if (!displayOf(script)) return nullptr;
    _doBlockMotionPointDirection(script->getSprite(), read.number(0));
    return nullptr;
}

BlockValue* blockMotionPointAngle(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    if (!displayOf(script)) return nullptr;
    double angle = read.number(0);
    // Angles run counter-clockwise from the right, directions clockwise from the top. Angle 90
    // becomes direction 360 and so rotation 270, facing up, and valueMotionAngle turns that back
    // into 90.
    _doBlockMotionPointDirection(script->getSprite(), (360 - angle) + 90);
    return nullptr;
}

BlockValue* blockMotionPointTowards(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    std::string where = read.text(0);
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    double W = stageWidth(), H = stageHeight();
    // The edges turn by the node's position (y up for the top and bottom).
    double nodeY = H - y;
    // The edges are handled here and not through targetPoint: it keeps the coordinate an edge does
    // not fix, so the level test in the last branch would reject every edge and the actor would
    // never turn.
    if (where == "left edge") {
        obj->spriteSetRotation(x > 0 ? -180 : 0);
    } else if (where == "right edge") {
        obj->spriteSetRotation(x < W ? 0 : -180);
    } else if (where == "top edge") {
        obj->spriteSetRotation(nodeY > 0 ? -90 : 90);
    } else if (where == "bottom edge") {
        obj->spriteSetRotation(nodeY < H ? 90 : -90);
    } else {
        // Filled by targetPoint before they are compared, since it runs first in the condition. A
        // target 100 to the right and 100 higher gives atan2(-100, 100), a rotation of -45
        // degrees, up and to the right.
        double tx, ty;
        // Level with the target on either axis: the rotation is kept.
        if (targetPoint(obj, where, tx, ty) && tx != x && ty != y)
            obj->spriteSetRotation(std::atan2(ty - y, tx - x) * 180 / PI);
    }
    refreshDirection(actor);
    return nullptr;
}

BlockValue* blockMotionGoTo(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    double bx = read.number(0);
    double by = read.number(1);
    // Both coordinates change in one step, so the pen draws a single straight segment to the
    // target and not one along each axis.
    placeAt(script->getSprite(), stageWidth() / 2 + bx, stageHeight() / 2 - by);
    return nullptr;
}

BlockValue* blockMotionGoTowards(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    std::string where = read.text(0);
    double tx, ty;
    // The result can be ignored because targetPoint fills tx and ty with the actor's own position
    // before it looks for a target; placeAt then moves it to where it already is.
    targetPoint(obj, where, tx, ty);  // an unknown actor leaves the position
    placeAt(script->getSprite(), tx, ty);
    return nullptr;
}

namespace {

// A glide under way, in stage coordinates and milliseconds.
struct Glide : StepData<Glide> {
    // The moment of the first call, from the same clock that later calls read. Progress is
    // computed from it, so it does not depend on how often the block is called.
    double startTime = 0;
    double timeout = 0;
    // Both ends are fixed on the first call. Later positions are worked out between them and never
    // from where the actor stands at that moment.
    double fromX = 0, fromY = 0;
    double toX = 0, toY = 0;
};

}  // namespace

// The path runs from the start to the target over the time given, whatever
// else moves the actor meanwhile; the arguments are read on the first call.
BlockValue* blockMotionGlide(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    script->setYield(true);
    auto* glide = script->dataAs<Glide>();
    // No data yet means this is the first call: it records the glide and returns without moving
    // the actor. Later calls find the data and skip the sockets.
    if (!glide) {
        double timeout = read.number(0) * 1000;
        // Written as a negation so that a NaN duration stops here too, as zero and negative ones
        // do. No glide is stored then, and the division by the timeout further down never meets a
        // zero.
        if (!(timeout > 0)) return nullptr;
        double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
        double bx = read.number(1);
        double by = read.number(2);
        glide = script->makeData<Glide>();
        glide->startTime = Utils::now();
        glide->timeout = timeout;
        glide->fromX = x;
        glide->fromY = y;
        glide->toX = stageWidth() / 2 + bx;
        glide->toY = stageHeight() / 2 - by;
        script->setSkipArgCompute(true);
        return BlockValue::getTrue();
    }
    double elapsed = Utils::now() - glide->startTime;
    double timeout = glide->timeout;
    double fx = glide->toX, fy = glide->toY;
    // The last step places the actor exactly on the target, however late the call comes; without
    // it a late call would carry the actor past the end. The null result ends the block.
    if (elapsed >= timeout) {
        placeAt(actor, fx, fy);
        return nullptr;
    }
    double ox = glide->fromX, oy = glide->fromY;
    // Between 0 and 1 here, as the finished case has returned. Gliding from x 100 to 300 in 2000
    // ms, a call after 500 ms has t = 0.25 and places the actor at 150.
    double t = elapsed / timeout;
    placeAt(actor, ox + (fx - ox) * t, oy + (fy - oy) * t);
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

BlockValue* blockMotionChangeXBy(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    double d = read.number(0);
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    obj->spriteMove(d, 0);
    refreshX(actor);
    _doBlockMotionPenTrail(actor, x, y, x + d, y);
    return nullptr;
}

BlockValue* blockMotionSetX(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    if (!displayOf(script)) return nullptr;
    _doBlockMotionSetX(script->getSprite(), read.number(0));
    return nullptr;
}

BlockValue* blockMotionChangeYBy(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    double d = read.number(0);
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    // Block y points up and stage y down, so a change of 10 takes 10 off the stage y. The end of
    // the trail below needs the same sign.
    obj->spriteMove(0, -d);
    refreshY(actor);
    _doBlockMotionPenTrail(actor, x, y, x, y - d);
    return nullptr;
}

BlockValue* blockMotionSetY(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    if (!displayOf(script)) return nullptr;
    _doBlockMotionSetY(script->getSprite(), read.number(0));
    return nullptr;
}

// Pushes the actor back inside from the first edge it crosses (left, top,
// right, bottom), turning it away when it faces out; one edge per call.
BlockValue* blockMotionBounceOnEdge(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    double x = obj->spriteGetPositionX(), y = obj->spriteGetPositionY();
    double r = obj->spriteGetRotation();
    // The anchor point inside the actor's picture, measured from its left and top before scaling.
    // The actor's position is where this anchor stands on the stage.
    double cx = actor->getCx(), cy = actor->getCy();
    double w = actor->getWidth(), h = actor->getHeight();
    double sx = obj->getScaleX(), sy = obj->getScaleY();
    double W = stageWidth(), H = stageHeight();
    // The left side of the scaled picture. With cx = 20, scale 1 and x = 15 it lies at -5, so the
    // actor is moved to x = 20, where it just touches the edge.
    if (x - cx * sx < 0) {
        // Only an actor that faces left is turned, so one already heading back inside keeps its
        // rotation. 180 - r mirrors left and right and keeps the vertical part: 120 becomes 60.
        if (r > 90 && r < 270) {
            obj->spriteSetRotation(180 - r);
            refreshDirection(actor);
        }
        obj->spriteSetPosition(cx * sx, y);
        refreshX(actor);
    } else if (y - cy * sy < 0) {
        // Above 180 the actor faces up. Negating the rotation mirrors up and down and keeps the
        // horizontal part: 300 becomes -300, which is the same heading as 60.
        if (r > 180) {
            obj->spriteSetRotation(-r);
            refreshDirection(actor);
        }
        obj->spriteSetPosition(x, cy * sy);
        refreshY(actor);
    } else if (x + (w - cx) * sx > W) {
        if (r < 90 || r > 270) {
            obj->spriteSetRotation(180 - r);
            refreshDirection(actor);
        }
        // The right side lies w - cx past the anchor. With W = 400, w = 50, cx = 20 and scale 1,
        // an actor at 380 reaches to 410 and is put back at 370.
        obj->spriteSetPosition(W + (cx - w) * sx, y);
        refreshX(actor);
    } else if (y + (h - cy) * sy > H) {
        if (r < 180) {
            obj->spriteSetRotation(-r);
            refreshDirection(actor);
        }
        obj->spriteSetPosition(x, H + (cy - h) * sy);
        refreshY(actor);
    }
    return nullptr;
}

BlockValue* blockMotionRotationStyle(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    std::string style = read.text(0);
    // Any text other than the two tested, the empty one included, gives 0.
    obj->spriteSetRotateLock(style == "left-right" ? 1 : style == "don't rotate" ? 2 : 0);
    return nullptr;
}

// ---------------------------------------------------------------- reporters

// Without a display object there is no position: nil, which callers read as
// 0 or the empty text, rather than no value at all.

BlockValue* valueMotionXPosition(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    return obj ? BlockValue::createDouble(blockX(obj)) : BlockValue::getNil();
}

BlockValue* valueMotionYPosition(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    return obj ? BlockValue::createDouble(blockY(obj)) : BlockValue::getNil();
}

BlockValue* valueMotionDirection(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    // Unlike the position reporters, this one gives the number 0 and not nil when there is no
    // display object.
    return BlockValue::createDouble(obj ? obj->spriteGetDirection() : 0.0);
}

BlockValue* valueMotionAngle(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    // angleOf keeps the result from 0 up to but not including 360: rotation 90 gives 270, rotation
    // -90 gives 90, and rotation 0 gives 0 because the outer fmod folds 360 back.
    return BlockValue::createDouble(obj ? angleOf(obj->spriteGetRotation()) : 0.0);
}

}  // namespace runtime
