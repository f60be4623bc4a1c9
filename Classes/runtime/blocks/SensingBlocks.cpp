// Block functions of the category "sensing": what a script can ask about the
// world. Touching actors, edges and colours (pixel tests in runtime/Touching.h),
// distances and neighbours, actor and stage properties, tilt, the touch
// position, keys, the timer, the date and time, and tags. Positions come
// from the display objects in stage coordinates (origin top-left, y down)
// and are reported in block coordinates (origin at the centre, y up).
#include "runtime/blocks/SensingBlocks.h"

#include <time.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "runtime/BlockValue.h"
#include "runtime/ColorText.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"
#include "runtime/Touching.h"
#include "runtime/Utils.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

constexpr double PI = 3.141592653589793;
// "closest" looks no further than this (squared: 1000 stage pixels).
constexpr double NEAR_SQUARED = 1000000;

Runtime* rt() { return Runtime::sharedInstance(); }

// With no stage the size is 0, so the centre offsets computed from it become 0 too and callers
// need no check of their own.
double stageWidth() {
    Stage* stage = rt()->getStage();
    return stage ? stage->getWidth() : 0;
}

double stageHeight() {
    Stage* stage = rt()->getStage();
    return stage ? stage->getHeight() : 0;
}

// Evaluates the socket anew on each call, so the functions below call it once per socket and keep
// the result.
std::string text(Script* script, Label* socket) { return script->evaluateExpression(socket)->getStdString(); }

// Null stands for both a missing actor and an actor without a display object, so callers test one
// pointer for the two cases.
SpriteObj* displayOf(Sprite* actor) { return actor ? actor->getSpriteObj() : nullptr; }

BlockValue* number(double d) { return BlockValue::createDouble(d); }
BlockValue* boolean(bool b) { return BlockValue::createBoolean(b); }
BlockValue* emptyText() { return BlockValue::createString(""); }

// ---- touching ----

// Whether the actor's box leaves the stage on that side ("edge": any side).
bool leavesStage(SpriteObj* obj, const std::string& edge) {
    // On a stage 480 wide, a box at x 470 with width 20 ends at 490 and leaves on the right. The
    // comparisons are strict: a box ending exactly at 480, or starting at 0, is still inside.
    const display::Box b = obj->spriteGetBounds();
    const double W = stageWidth(), H = stageHeight();
    const bool left = b.x < 0, right = b.x + b.width > W, top = b.y < 0, bottom = b.y + b.height > H;
    if (edge == "edge") return left || right || top || bottom;
    if (edge == "left edge") return left;
    if (edge == "right edge") return right;
    if (edge == "top edge") return top;
    // What remains is "bottom edge", because the caller lets through only names that isEdge
    // accepts.
    return bottom;
}

// Keep these names in step with leavesStage: a name added here alone would be tested there as the
// bottom edge, and one added there alone would be looked up as an actor's label.
bool isEdge(const std::string& target) {
    return target == "edge" || target == "left edge" || target == "right edge" || target == "top edge" ||
           target == "bottom edge";
}

// The targets of both touching blocks: an edge, the touch point, any other
// actor; else "touching" tries the first other actor of that label,
// "touching clone of" every one of that label or cloned from one of it.
bool touchingActor(Script* script, Label* socket, bool clones) {
    const std::string target = text(script, socket);
    SpriteObj* self = displayOf(script->getSprite());
    if (!self) return false;
    // Edge names are tested before labels, so an actor labelled "edge" cannot be picked as a
    // target by that name.
    if (isEdge(target)) return self->spriteIsVisible() && leavesStage(self, target);
    if (target == "mouse-pointer") {
        Stage* stage = rt()->getStage();
        if (!stage || !self->spriteIsVisible()) return false;
        const engine::Vec2 touch = stage->stageGetMousePos();
        // The touch point and the box are both in stage coordinates, so they are compared without
        // conversion to block coordinates.
        return display::boxContains(self->spriteGetBounds(), touch.x, touch.y);
    }
    const bool any = target == "any";
    for (int i = 0; i < rt()->getSpriteCount(); ++i) {
        Sprite* other = rt()->getSprite(i);
        SpriteObj* obj = displayOf(other);
        // Actors without a display object are passed over before the label test, so they do not
        // count as the first of their label.
        if (!obj || obj == self) continue;
        const bool named = any || other->getLabel() == target || (clones && other->getInstantiatedFrom() == target);
        if (!named) continue;
        if (touching::spriteTouching(obj, self)) return true;
        // With two actors labelled "Cat", "touching" answers false when the first is apart, even
        // if the second overlaps; the clone variant goes on to the second.
        if (!any && !clones) return false;  // only the first of that label
    }
    return false;
}

// ---- distances and neighbours ----

double squaredDistance(SpriteObj* a, SpriteObj* b) {
    // The square root is left out because squares sort in the same order as the distances: offsets
    // of 3 and 4 give 25, which is enough to compare.
    const double dx = a->spriteGetPositionX() - b->spriteGetPositionX();
    const double dy = a->spriteGetPositionY() - b->spriteGetPositionY();
    return dx * dx + dy * dy;
}

// The label of the other actor (with a tag, when one is given) nearest to
// or furthest from this one, the lower index winning a tie; none found: 0.
BlockValue* neighbour(SpriteObj* self, bool closest, const std::string* tag) {
    Sprite* best = nullptr;
    // The start value doubles as a limit, since the test below is strict. An actor exactly 1000
    // pixels away is not "closest", and one at the very same position as this actor is not
    // "furthest".
    double bestDistance = closest ? NEAR_SQUARED : 0;
    for (int i = 0; i < rt()->getSpriteCount(); ++i) {
        Sprite* other = rt()->getSprite(i);
        SpriteObj* obj = displayOf(other);
        // A null tag means no filter; a pointer to an empty string still filters, by the empty
        // tag.
        if (!obj || obj == self || (tag && !other->hasTag(*tag))) continue;
        const double d = squaredDistance(self, obj);
        if (closest ? d < bestDistance : d > bestDistance) {
            best = other;
            bestDistance = d;
        }
    }
    // The type tells the outcome: text for a found label, an integer for none.
    // valueSensingStageProperty relies on this when it tests isString, so an actor labelled "0" is
    // not mistaken for a miss.
    return best ? BlockValue::createString(best->getLabel()) : BlockValue::createInteger(0);
}

// ---- properties ----

std::string costumeName(Sprite* actor) {
    const int count = actor->getNumCostumes();
    if (count == 0) return "";
    // Wraps the index into the costume list in both directions. With 3 costumes, 7 becomes 1, and
    // -1 stays -1 after the remainder, then becomes 2. The count of 0 has to be ruled out first,
    // as a remainder by zero is undefined.
    int index = actor->getCurrentCostume() % count;
    if (index < 0) index += count;
    Costume* costume = actor->getCostume(index);
    return costume ? costume->getName() : "";
}

// A variable of the actor, else of the stage; else "".
BlockValue* variableOf(Sprite* actor, const std::string& name) {
    Sprite* background = rt()->getBackground();
    // The order matters: an actor's own variable hides the stage's variable of the same name. A
    // null actor is allowed and leaves just the stage to search.
    for (Sprite* owner : {actor, background}) {
        engine::Dictionary* vars = owner ? owner->getVariables() : nullptr;
        BlockValue* value = vars ? vars->get<BlockValue>(name) : nullptr;
        if (value) return _readStoredValue(value);
    }
    return emptyText();
}

// Answers for the background, or for an actor with no display object, with stage values: position
// 0, size 100 and the stage's own width and height. Built-in names are tested first, so a variable
// called "size" is not reachable through here.
BlockValue* propertyOf(Sprite* actor, const std::string& property) {
    SpriteObj* obj = actor->getSpriteObj();
    const bool isStage = !obj || actor == rt()->getBackground();
    // On a 480 by 320 stage, an actor at (300, 100) reports x 300 - 240 = 60 and y 160 - 100 = 60.
    // The subtraction is reversed for y because that axis changes direction.
    if (property == "x position") return number(isStage ? 0 : obj->spriteGetPositionX() - stageWidth() / 2);
    if (property == "y position") return number(isStage ? 0 : stageHeight() / 2 - obj->spriteGetPositionY());
    if (property == "direction") return number(isStage ? 0 : obj->spriteGetDirection());
    // Costumes are stored from 0 and shown to scripts from 1.
    if (property == "costume #") return BlockValue::createInteger(actor->getCurrentCostume() + 1);
    if (property == "costume name") return BlockValue::createString(costumeName(actor));
    if (property == "size") return number(isStage ? 100 : obj->spriteGetScale() * 100);
    if (property == "volume") return BlockValue::createInteger(0);
    // The display object's width is multiplied by its scale, so 100 at scale 0.5 reports 50.
    if (property == "width") return number(isStage ? stageWidth() : obj->spriteGetScale() * obj->spriteGetWidth());
    if (property == "height") {
        return number(isStage ? stageHeight() : obj->spriteGetScale() * obj->spriteGetHeight());
    }
    // A property that matches none of the names above is taken as the name of a variable.
    return variableOf(actor, property);
}

// ---- date and time ----

// The engine's clock as local time; false when the platform cannot tell.
bool localNow(struct tm& out, double& unixSeconds) {
    // Milliseconds become whole seconds: 1500 gives 1. Rounding down rather than towards zero
    // keeps times before 1970 in order, so -1 millisecond gives second -1.
    unixSeconds = std::floor(engine::nowMs() / 1000);
    // Written as a negated "less than" so that NaN fails as well, since every ordered comparison
    // with NaN is false. The limit also guards the cast below: converting a double that does not
    // fit the integer type is undefined.
    if (!(std::fabs(unixSeconds) < 1e15)) return false;
    const time_t seconds = static_cast<time_t>(unixSeconds);
    // localtime_r fills the caller's struct instead of a shared static buffer, so a later time
    // call cannot overwrite the result. It returns null when the time cannot be expressed.
    return localtime_r(&seconds, &out) != nullptr;
}

}  // namespace

// ------------------------------------------------------------- touching

BlockValue* valueSensingTouchingSprite(Script* script, const StepArgs& args) {
    return boolean(touchingActor(script, args[0], false));
}

BlockValue* valueSensingTouchingCloneOf(Script* script, const StepArgs& args) {
    return boolean(touchingActor(script, args[0], true));
}

BlockValue* valueSensingTouchingColor(Script* script, const StepArgs& args) {
    uint32_t color = parseColorText(text(script, args[0]));
    return boolean(touching::spriteTouchingColor(script->getSprite(), color));
}

BlockValue* valueSensingSeeColor(Script* script, const StepArgs& args) {
    // The sockets are evaluated in order and keep it in the call: the first colour is passed as
    // own, the second as behind.
    uint32_t own = touching::hexColor(text(script, args[0]));
    uint32_t behind = touching::hexColor(text(script, args[1]));
    return boolean(touching::spriteColorTouchingColor(script->getSprite(), own, behind));
}

BlockValue* valueSensingTouchedActorName(Script* script, const StepArgs&) {
    SpriteObj* self = displayOf(script->getSprite());
    if (!self) return emptyText();
    // When several actors touch this one, the one with the lowest index is named.
    for (int i = 0; i < rt()->getSpriteCount(); ++i) {
        Sprite* other = rt()->getSprite(i);
        SpriteObj* obj = displayOf(other);
        if (obj && obj != self && touching::spriteTouching(obj, self)) return BlockValue::createString(other->getLabel());
    }
    return emptyText();
}

// ------------------------------------------------------------ distance

BlockValue* valueSensingDistanceToSprite(Script* script, const StepArgs& args) {
    std::string target = text(script, args[0]);
    SpriteObj* self = displayOf(script->getSprite());
    if (!self) return number(0);
    const double x = self->spriteGetPositionX(), y = self->spriteGetPositionY();
    if (target == "mouse-pointer") {
        Stage* stage = rt()->getStage();
        if (!stage) return number(0);
        const engine::Vec2 touch = stage->stageGetMousePos();
        return number(std::hypot(x - touch.x, y - touch.y));
    }
    // Edge distances are signed and measured from the actor's position, not its box. On a stage
    // 480 wide, x 490 gives -10 to the right edge, while x -10 gives -10 to the left.
    if (target == "left edge") return number(x);
    if (target == "right edge") return number(stageWidth() - x);
    if (target == "top edge") return number(y);
    if (target == "bottom edge") return number(stageHeight() - y);
    SpriteObj* other = displayOf(rt()->getSpriteByName(target.c_str()));
    // An unknown actor reports 0, the same as an actor at this very position, so a script cannot
    // tell the two apart.
    if (!other) return number(0);
    return number(std::hypot(x - other->spriteGetPositionX(), y - other->spriteGetPositionY()));
}

// ------------------------------------------------- tilt, touch and keys

BlockValue* valueSensingTiltAngle(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    if (!stage) return number(0);
    const engine::Vec2 tilt = stage->stageGetAccelPos();
    // atan2 takes y first and covers the full circle from -180 to 180 degrees: a tilt of x 1, y 1
    // gives 45, and x -1, y 0 gives 180. A device reading of 0, 0 gives 0, not an error.
    return number(std::atan2(double(tilt.y), double(tilt.x)) * 180 / PI);
}

BlockValue* valueSensingTiltAmount(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    if (!stage) return number(0);
    const engine::Vec2 tilt = stage->stageGetAccelPos();
    // The length of the tilt vector, whatever its direction: x 3, y 4 gives 5.
    return number(std::sqrt(double(tilt.x) * tilt.x + double(tilt.y) * tilt.y));
}

BlockValue* valueSensingAccelerometerX(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    return number(stage ? stage->stageGetAccelPos().x : 0);
}

BlockValue* valueSensingAccelerometerY(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    return number(stage ? stage->stageGetAccelPos().y : 0);
}

BlockValue* valueSensingMouseX(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    return number(stage ? stage->stageGetMousePos().x - stageWidth() / 2 : 0);
}

BlockValue* valueSensingMouseY(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    // Turned over like an actor's y position: on a stage 320 high, a touch at the top edge, y 0,
    // reports 160.
    return number(stage ? stageHeight() / 2 - stage->stageGetMousePos().y : 0);
}

BlockValue* valueSensingMouseDown(Script*, const StepArgs&) {
    Stage* stage = rt()->getStage();
    return boolean(stage && stage->stageIsMouseDown());
}

BlockValue* valueSensingKeyPressed(Script* script, const StepArgs& args) {
    // The temporary string lives until the call returns, so the character pointer stays valid
    // while isKeyPressed reads it.
    return boolean(rt()->isKeyPressed(text(script, args[0]).c_str()));
}

// --------------------------------------------------------------- timer

BlockValue* blockSensingResetTimer(Script*, const StepArgs&) {
    // The timer belongs to the shared Runtime, so a reset in one script changes what
    // valueSensingTimer reports to the others.
    rt()->resetTimer();
    return nullptr;
}

BlockValue* valueSensingTimer(Script*, const StepArgs&) { return number(rt()->getElapsedTimerSeconds()); }

// ---------------------------------------------------------- properties

BlockValue* blockSensingSpriteProperty(Script* script, const StepArgs& args) {
    // The same sockets as "set property of": property, actor, value.
    return blockVarPropSet(script, args);
}

BlockValue* valueSensingSpriteProperty(Script* script, const StepArgs& args) {
    std::string property = text(script, args[0]);
    std::string who = text(script, args[1]);
    // "self" is tested before the lookup by name, so it means the running actor even if another
    // actor bears that label.
    Sprite* actor = who == "self" ? script->getSprite() : rt()->getSpriteByName(who.c_str());
    if (actor) return propertyOf(actor, property);
    // Reached when no actor was found, whatever the name was: the request is then answered from
    // the stage, with its background number or one of its variables.
    Sprite* background = rt()->getBackground();
    if (property == "background #") {
        return BlockValue::createInteger(background ? background->getCurrentCostume() + 1 : 0);
    }
    return variableOf(nullptr, property);
}

BlockValue* valueSensingActorName(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    return actor ? BlockValue::createString(actor->getLabel()) : emptyText();
}

BlockValue* valueSensingActorNameAt(Script* script, const StepArgs& args) {
    const int n = script->evaluateExpression(args[0])->getInteger();
    const int count = rt()->getSpriteCount();
    // No actors: no name (and nothing to take a remainder by).
    if (count == 0) return emptyText();
    // Actor numbers count from 1 and wrap round: with 3 actors, 3 gives index 2 and 4 gives index
    // 0. Numbers below 1 go to the first actor, which also avoids a negative remainder as an
    // index.
    const int index = n >= 1 ? (n - 1) % count : 0;
    return BlockValue::createString(rt()->getSprite(index)->getLabel());
}

BlockValue* valueSensingNumActors(Script*, const StepArgs&) {
    return BlockValue::createInteger(rt()->getSpriteCount());
}

// ------------------------------------------------------- date and time

BlockValue* valueSensingDateTime(Script* script, const StepArgs& args) {
    std::string part = text(script, args[0]);
    struct tm local {};
    double unixSeconds = 0;
    if (!localNow(local, unixSeconds)) return emptyText();
    // struct tm counts years from 1900, so 124 becomes 2024.
    if (part == "year") return BlockValue::createInteger(local.tm_year + 1900);
    // Months stay counted from 0, so January reports 0, while the day of the month starts at 1.
    if (part == "month") return BlockValue::createInteger(local.tm_mon);
    if (part == "day") return BlockValue::createInteger(local.tm_mday);
    if (part == "hours") return BlockValue::createInteger(local.tm_hour);
    if (part == "minutes") return BlockValue::createInteger(local.tm_min);
    if (part == "seconds") return BlockValue::createInteger(local.tm_sec);
    if (part == "milliseconds") return BlockValue::createInteger(0);
    // A double: seconds pass 2^31 in 2038.
    if (part == "unix time") return number(unixSeconds);
    char formatted[101];
    // Gives text such as "Tue Mar 05 2024 14:07:09 UTC". strftime returns 0 when the text does not
    // fit, and the buffer's contents are then unspecified, so it must not be read.
    if (strftime(formatted, sizeof formatted, "%a %b %d %Y %H:%M:%S %Z", &local) == 0) return emptyText();
    return BlockValue::createString(formatted);
}

// ------------------------------------------------------------- the stage

BlockValue* valueSensingScreenLeft(Script*, const StepArgs&) { return number(-stageWidth() / 2); }
BlockValue* valueSensingScreenRight(Script*, const StepArgs&) { return number(stageWidth() / 2); }
// The top is the positive half because block coordinates point up: a stage 320 high runs from 160
// down to -160.
BlockValue* valueSensingScreenTop(Script*, const StepArgs&) { return number(stageHeight() / 2); }
BlockValue* valueSensingScreenBottom(Script*, const StepArgs&) { return number(-stageHeight() / 2); }

BlockValue* valueSensingStageProperty(Script* script, const StepArgs& args) {
    std::string property = text(script, args[0]);
    Stage* stage = rt()->getStage();
    if (property == "width") return number(stageWidth());
    if (property == "height") return number(stageHeight());
    if (property == "design width") return number(stage ? stage->getInitialCanvasWidth() : 0);
    if (property == "design height") return number(stage ? stage->getInitialCanvasHeight() : 0);
    if (property == "left") return number(-stageWidth() / 2);
    if (property == "right") return number(stageWidth() / 2);
    if (property == "top") return number(stageHeight() / 2);
    if (property == "bottom") return number(-stageHeight() / 2);
    if (property == "world width" || property == "world height") {
        TileLayer* tiles = stage ? stage->getTileLayer() : nullptr;
        if (!tiles) return number(0);
        return number(property == "world width" ? tiles->getWidth() : tiles->getHeight());
    }
    if (property == "number of actors") return BlockValue::createInteger(rt()->getSpriteCount());
    if (property == "last key pressed") return BlockValue::createInteger(0);
    // The rest look for neighbours of this actor.
    SpriteObj* self = displayOf(script->getSprite());
    // Checked this late so that the stage-wide properties above still answer for a script whose
    // actor has no display object.
    if (!self) return BlockValue::createInteger(0);
    if (property == "closest actor") return neighbour(self, true, nullptr);
    if (property == "furthest actor") return neighbour(self, false, nullptr);
    if (property.find("closest ") != std::string::npos) {
        // "closest " is 8 characters long, so "closest enemy" leaves the tag "enemy". The fixed
        // name "closest actor" was answered above and does not search for a tag "actor".
        const std::string tag = property.size() > 8 ? property.substr(8) : "";
        BlockValue* found = neighbour(self, true, &tag);
        // A miss does not return here but goes on to the integer 0 at the end.
        if (found->isString()) return found;
    }
    if (property.find("furthest ") != std::string::npos) {
        const std::string tag = property.size() > 9 ? property.substr(9) : "";
        return neighbour(self, false, &tag);
    }
    return BlockValue::createInteger(0);
}

// ---------------------------------------------------------------- tags

BlockValue* blockSensingSetTag(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    std::vector<std::string> tags;
    // Commas separate the tags, so "red,big" sets two; valueSensingGetTag joins them with the same
    // separator.
    Utils::split(text(script, args[0]), tags, ",");
    actor->setTags(&tags);
    return nullptr;
}

BlockValue* valueSensingGetTag(Script* script, const StepArgs& args) {
    std::string who = text(script, args[0]);
    Sprite* actor = who == "self" ? script->getSprite() : rt()->getSpriteByName(who.c_str());
    const std::vector<std::string>* tags = actor ? actor->getTags() : nullptr;
    // An unknown actor and one without a tag list both report empty text.
    if (!tags) return emptyText();
    std::string joined;
    Utils::join(*tags, ",", joined);
    return BlockValue::createString(joined);
}

// -------------------------------------------------------------- the user

// The player signs no one in for the projects it runs.
BlockValue* valueSensingUserId(Script*, const StepArgs&) { return emptyText(); }
BlockValue* valueSensingUserFirstName(Script*, const StepArgs&) { return emptyText(); }

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_SENSING_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
