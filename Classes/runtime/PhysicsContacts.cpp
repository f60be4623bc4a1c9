// Contacts: recorded while the world steps (Box2D's world is locked then,
// and a change to a body would abort), handed to the actors and their
// collision scripts once the step is over, and the touching test.
#include <box2d/box2d.h>

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "runtime/Physics.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/TileLayer.h"

namespace runtime {

// A body's user data is an actor's or a tile set's record; both begin with
// their kind word, which is read before the record's type is known.
static_assert(std::is_standard_layout_v<SpriteObjBodyUserData>, "the kind word must be readable first");
static_assert(std::is_standard_layout_v<TileSetBodyUserData>, "the kind word must be readable first");

namespace {

constexpr int KIND_TILES = 0;
constexpr int KIND_ACTOR = 1;

}  // namespace

Physics::ContactSide Physics::sideOf(const b2Body* body) const {
    ContactSide side;
    if (const char* edge = edgeName(body)) {
        side.kind = ContactSide::EDGE;
        side.name = edge;
        return side;
    }
    // Box2D 2.4 reads user data through a non-const accessor only.
    uintptr_t data = body ? const_cast<b2Body*>(body)->GetUserData().pointer : 0;
    if (!data) return side;
    int kind = *reinterpret_cast<const int*>(data);
    if (kind == KIND_ACTOR) {
        side.kind = ContactSide::ACTOR;
        side.obj = reinterpret_cast<const SpriteObjBodyUserData*>(data)->obj;
    } else if (kind == KIND_TILES) {
        side.kind = ContactSide::TILES;
        side.name = reinterpret_cast<const TileSetBodyUserData*>(data)->setName.c_str();
    }
    return side;
}

std::string Physics::nameOf(const ContactSide& side) {
    switch (side.kind) {
        case ContactSide::EDGE: return side.name;
        case ContactSide::TILES: return std::string(side.name) + " tiles";
        case ContactSide::ACTOR: return side.obj->getSprite() ? side.obj->getSprite()->getLabel() : "";
        case ContactSide::NOTHING: break;
    }
    return "";
}

void Physics::BeginContact(b2Contact* contact) {
    // Called inside the step: only plain data is kept.
    ContactRecord record;
    record.a = sideOf(contact->GetFixtureA()->GetBody());
    record.b = sideOf(contact->GetFixtureB()->GetBody());
    if (record.a.kind != ContactSide::ACTOR && record.b.kind != ContactSide::ACTOR) return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    record.normal = manifold.normal;
    m_contacts.push_back(record);
}

void Physics::handleContacts() {
    if (m_contacts.empty()) return;
    std::vector<ContactRecord> contacts;
    contacts.swap(m_contacts);
    Runtime* rt = Runtime::sharedInstance();

    // The collision scripts of each actor, in the trigger list's order: one
    // look-up per contact instead of a walk over every collision script.
    std::unordered_map<Sprite*, std::vector<int>> scriptsOf;
    for (int i = 0; i < rt->getNumCollisionTriggers(); ++i) {
        Script* script = rt->getCollisionTrigger(i);
        Sprite* actor = script ? script->getSprite() : nullptr;
        if (actor && actor->getSpriteObj()) scriptsOf[actor].push_back(i);
    }
    auto scriptsFor = [&](Sprite* actor) -> const std::vector<int>* {
        auto it = actor ? scriptsOf.find(actor) : scriptsOf.end();
        return it == scriptsOf.end() ? nullptr : &it->second;
    };

    // A script that several contacts of one step start is started once: a
    // second start in the same frame would only start it over, unrun.
    std::unordered_set<Script*> started;
    std::vector<int> both;
    for (const ContactRecord& c : contacts) {
        Sprite* actorA = c.a.kind == ContactSide::ACTOR ? c.a.obj->getSprite() : nullptr;
        Sprite* actorB = c.b.kind == ContactSide::ACTOR ? c.b.obj->getSprite() : nullptr;
        std::string nameA = nameOf(c.a), nameB = nameOf(c.b);
        // Each actor keeps the normal pointing away from what it hit, in the
        // world's axes (y down); Box2D's points from A to B.
        engine::Vec2 fromB(c.normal.x, c.normal.y);
        engine::Vec2 fromA(-c.normal.x, -c.normal.y);
        if (actorA) {
            actorA->setLastCollisionName(nameB);
            actorA->setLastCollisionNormal(fromA);
            if (actorB) {
                actorA->setLastActorCollisionName(nameB);
                actorA->setLastActorCollisionNormal(fromA);
            }
        }
        if (actorB) {
            actorB->setLastCollisionName(nameA);
            actorB->setLastCollisionNormal(fromB);
            if (actorA) {
                actorB->setLastActorCollisionName(nameA);
                actorB->setLastActorCollisionNormal(fromB);
            }
        }
        const std::vector<int>* ofA = scriptsFor(actorA);
        const std::vector<int>* ofB = actorB != actorA ? scriptsFor(actorB) : nullptr;
        both.clear();
        if (ofA) both.insert(both.end(), ofA->begin(), ofA->end());
        if (ofB) both.insert(both.end(), ofB->begin(), ofB->end());
        if (ofA && ofB) std::inplace_merge(both.begin(), both.begin() + std::ptrdiff_t(ofA->size()), both.end());
        for (int i : both) {
            Script* script = rt->getCollisionTrigger(i);
            if (started.insert(script).second) rt->scheduleToRun(script);
            script->setCollidedWithName(script->getSprite() == actorA ? nameB : nameA);
        }
    }
}

bool Physics::isBodyTouching(const b2Body* a, const b2Body* b) const {
    if (!a || !b) return false;
    for (const b2ContactEdge* e = a->GetContactList(); e; e = e->next) {
        if (e->other == b && e->contact->IsTouching()) return true;
    }
    return false;
}

bool Physics::isTouchingAnyActor(const b2Body* a) const {
    if (!a) return false;
    for (const b2ContactEdge* e = a->GetContactList(); e; e = e->next) {
        if (e->contact->IsTouching() && sideOf(e->other).kind == ContactSide::ACTOR) return true;
    }
    return false;
}

}  // namespace runtime
