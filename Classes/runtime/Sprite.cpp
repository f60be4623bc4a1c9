/*
 * Builds, clones and removes the actors of a project and keeps their costumes, sounds, effects,
 * tags and variable tables. An actor is first created and filled in, and only then added to the
 * runtime and, when there is one, to the stage; clone keeps to the same order before it steps any
 * hat. What is seen goes through the display object, or through the stage for the background.
 * Labels, costume names and sound names are claimed from UniqueNames tables, which are told of
 * later renames through namesChanged. Device questions are passed on to DeviceUIHelper.
 */
#include "runtime/Sprite.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/Boxed.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/DeviceUIHelper.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sound.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/UniqueNames.h"
#include "runtime/Utils.h"
#include "runtime/blocks/FunctionBlocks.h"
#include "runtime/blocks/LooksBlocks.h"

namespace runtime {

namespace {

// Brings any index into 0 to count - 1. The remainder in C++ keeps the sign of the index, so with
// 3 items -1 gives -1 and needs the count added to become 2, while 4 gives 1. The count must not
// be 0; callers test for an empty array first.
int wrapIndex(int index, int count) {
    int r = index % count;
    return r < 0 ? r + count : r;
}

bool beginsWith(const std::string& text, const std::string& prefix) {
    // compare stops at the end of the text, so a text shorter than the prefix is simply unequal.
    // An empty prefix matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Takes either boxed number type, since a whole number may be held as an Integer. No value, or one
// of another type, gives the fallback, as a dynamic_cast of null is null.
double numberProperty(engine::Dictionary* d, const char* key, double fallback) {
    engine::Ref* v = d->objectForKey(key);
    if (auto* n = dynamic_cast<engine::Double*>(v)) return n->getValue();
    if (auto* i = dynamic_cast<engine::Integer*>(v)) return static_cast<double>(i->getValue());
    return fallback;
}

long long integerProperty(engine::Dictionary* d, const char* key, long long fallback) {
    engine::Ref* v = d->objectForKey(key);
    if (auto* i = dynamic_cast<engine::Integer*>(v)) return i->getValue();
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto* n = dynamic_cast<engine::Double*>(v)) return static_cast<long long>(n->getValue());
    return fallback;
}

std::string textProperty(engine::Dictionary* d, const char* key) {
    auto* s = dynamic_cast<engine::String*>(d->objectForKey(key));
    return s ? s->getString() : "";
}

// Stores a copy of each value, so the two tables can change apart from then on. The values must be
// BlockValues, as the cast is unchecked; a null entry becomes the nil value. The target is not
// emptied first.
void copyTable(engine::Dictionary* from, engine::Dictionary* to) {
    for (const auto& entry : *from) {
        auto* value = static_cast<BlockValue*>(entry.second);
        to->setObject(value ? value->makeCopy() : BlockValue::getNil(), entry.first);
    }
}

// The runtime's actors' labels, for making a new one unique.
UniqueNames& actorLabels() {
    static UniqueNames labels;
    return labels;
}

std::string uniqueActorLabel(const std::string& base, bool tryBase, std::size_t maxLength) {
    Runtime* runtime = Runtime::sharedInstance();
    // The labels are walked in the runtime's own list, so an actor that has been created but not
    // yet added is not among them.
    return actorLabels().claim(base, tryBase, maxLength, static_cast<std::size_t>(runtime->getSpriteCount()),
                               [runtime](const std::function<void(const std::string&)>& name) {
                                   for (int i = 0; i < runtime->getSpriteCount(); ++i) name(runtime->getSprite(i)->getLabel());
                               });
}

// A costume's or sound's name made unique among the items of its array.
template <class Item>
std::string uniqueItemName(std::unique_ptr<UniqueNames>& table, engine::Array* items, const std::string& base) {
    // Most of the work is left to the table, which is made on the first claim. The array must hold
    // nothing but Item objects, since the cast below is unchecked.
    if (!table) table = std::make_unique<UniqueNames>();
    return table->claim(base, true, 255, items->count(), [items](const std::function<void(const std::string&)>& name) {
        for (engine::Ref* r : *items) name(static_cast<Item*>(r)->getName());
    });
}

// Tells whether an item other than the given one has the name. Items are told apart by address, so
// renaming an item to the name it already has is no clash; null leaves none out.
template <class Item>
bool arrayHasName(engine::Array* items, const std::string& name, const Item* except) {
    for (engine::Ref* r : *items) {
        auto* item = static_cast<Item*>(r);
        if (item != except && item->getName() == name) return true;
    }
    return false;
}

}  // namespace

// ---- creation ----

Sprite* Sprite::create() { return engine::make<Sprite>(true); }

Sprite* Sprite::createBackground() {
    Sprite* background = engine::make<Sprite>(false);
    // The label is set directly, without a claim for uniqueness.
    if (background) background->setLabel("Stage");
    return background;
}

Sprite* Sprite::getSpriteByName(const char* name) { return Runtime::sharedInstance()->getSpriteByName(name); }

bool Sprite::init() { return init(true); }

bool Sprite::init(bool withDisplayObject) {
    // The containers are made before the display object, which is handed this actor, and other
    // methods use them without a null test. The display object is the only thing here that can
    // make init fail.
    m_scripts = engine::Array::create();
    m_costumes = engine::Array::create();
    m_sounds = engine::Array::create();
    m_varDefaults = engine::Dictionary::create();
    m_variables = engine::Dictionary::create();
    m_varTransient = engine::Dictionary::create();
    m_lists = engine::Dictionary::create();
    m_filters = engine::Array::create();
    m_animations = engine::Array::create();
    if (withDisplayObject) {
        m_spriteObj = SpriteObj::createFromFile(this, "blank.png");
        if (!m_spriteObj) return false;
    }
    return true;
}

Sprite::~Sprite() {
    // The display object may outlive the actor (a layer still holds it); its
    // body, which names the actor to the contacts, must not.
    if (m_spriteObj && m_spriteObj->getPhysicsBody()) DisplayPhysics::get().bodyRemoved(m_spriteObj);
    // Nor may it draw for the actor (draw scripts) or name it.
    if (m_spriteObj) m_spriteObj->detachSprite();
}

// Any label change made here has to be announced to the name tables. createSprite and clone write
// m_label themselves instead, with a label they have just claimed.
void Sprite::setLabel(const std::string& label) {
    m_label = label;
    UniqueNames::namesChanged();
}

// Reads the dictionary into a SpriteRecord and leaves the building to the other overload, so both
// ways of making an actor share one path. Absent keys take the fallbacks given here, such as 100
// for the volume.
Sprite* Sprite::createSprite(engine::Dictionary* properties) {
    if (!properties) return nullptr;
    SpriteRecord record;
    record.label = textProperty(properties, "label");
    record.x = numberProperty(properties, "x", 0);
    record.y = numberProperty(properties, "y", 0);
    record.rotation = numberProperty(properties, "rotation", 0);
    record.scale = numberProperty(properties, "scale", 0);
    record.rotateLock = static_cast<int>(integerProperty(properties, "rotateLock", 0));
    record.isHidden = integerProperty(properties, "isHidden", 0) != 0;
    record.draggable = integerProperty(properties, "draggable", 0) != 0;
    record.volume = static_cast<int>(integerProperty(properties, "volume", DEFAULT_VOLUME));
    // Presence is recorded apart from the value, because 0 is a layer like any other and must
    // differ from no layer given.
    record.hasZIndex = properties->hasKey("zIndex");
    if (record.hasZIndex) record.zIndex = static_cast<int>(integerProperty(properties, "zIndex", 0));
    auto* parts = dynamic_cast<engine::Dictionary*>(properties->objectForKey("skeletonParts"));
    // Both keys are needed, and the parts must be a dictionary; otherwise the actor is built as an
    // ordinary one.
    if (parts && properties->hasKey("skeletonType")) {
        record.skeletonType = textProperty(properties, "skeletonType");
        record.skeletonParts = parts;
    }
    return createSprite(record);
}

Sprite* Sprite::createSprite(const SpriteRecord& record) {
    Runtime* runtime = Runtime::sharedInstance();
    Sprite* sprite = create();
    if (!sprite) return nullptr;
    sprite->m_label = uniqueActorLabel(record.label, true, 99);
    SpriteObj* obj = sprite->m_spriteObj;
    obj->setName(sprite->m_label.c_str());
    obj->setPhysicsProperties(PhysicsProperties());
    Stage* stage = runtime->getStage();
    double width = stage ? stage->getWidth() : 0;
    double height = stage ? stage->getHeight() : 0;
    // The record counts from the middle of the stage with y growing the other way. On a stage of
    // 480 by 360, x 100 and y 50 become 340 and 130. Without a stage its size counts as 0, which
    // leaves 100 and -50.
    obj->spriteSetPosition(width / 2 + record.x, height / 2 - record.y);
    obj->spriteSetRotateLock(record.rotateLock);
    obj->spriteSetRotation(record.rotation);
    obj->spriteSetScale(record.scale);
    if (record.isHidden) {
        obj->spriteHide();
    } else {
        obj->spriteShow();
    }
    sprite->m_draggable = record.draggable;
    if (record.hasZIndex) obj->spriteSetZIndex(record.zIndex);
    // The file's volume is kept, so that writing the project back keeps it too.
    sprite->setVolume(record.volume);
    // A skeleton character still gets one costume, so its current costume index refers to a real
    // entry before the skeleton is loaded.
    if (record.skeletonParts) {
        sprite->addCostume(Costume::create("blank", "blank.png"));
        sprite->setCostume(0);
        sprite->loadSkeleton(record.skeletonType, record.skeletonParts);
    }
    return sprite;
}

// A null from createSprite passes through both steps: registerSprite ignores it and the caller
// receives it.
Sprite* Sprite::addSprite(engine::Dictionary* properties) {
    Sprite* sprite = createSprite(properties);
    registerSprite(sprite);
    return sprite;
}

void Sprite::registerSprite(Sprite* sprite) {
    if (!sprite) return;
    Runtime* runtime = Runtime::sharedInstance();
    // The runtime comes first and the stage second; purgeActor undoes them in the opposite order.
    // Without a stage the actor is known to the runtime alone.
    runtime->addSprite(sprite);
    if (Stage* stage = runtime->getStage()) stage->stageAdd(sprite);
}

Sprite* Sprite::addSpriteLibrary(const std::string& name) {
    Sprite* library = engine::make<Sprite>(false);
    if (!library) return nullptr;
    library->setLabel(name);
    // A library goes in through addLibrary and not registerSprite, so it is not put on the stage
    // here.
    Runtime::sharedInstance()->addLibrary(library);
    return library;
}

// ---- identity ----

void Sprite::setTags(const std::vector<std::string>* tags) {
    if (tags) {
        // The list is copied, so the caller keeps its own. An empty list is still a list: getTags
        // then answers with a pointer, not null.
        m_tags = std::make_unique<std::vector<std::string>>(*tags);
    } else {
        m_tags.reset();
    }
}

bool Sprite::hasTag(const std::string& name) const {
    return m_tags && std::find(m_tags->begin(), m_tags->end(), name) != m_tags->end();
}

bool Sprite::isVisible() const { return !m_spriteObj || m_spriteObj->spriteIsVisible(); }

// ---- code ----

Block* Sprite::findFunction(const std::string& name) const {
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        Block* top = m_scripts->at<Block>(i);
        // A definition is recognised by its function pointer, so another top block that happens to
        // have the same name is passed over.
        if (top->getScriptFunc() == registerFunction && top->getName() == name) return top;
    }
    return nullptr;
}

Block* Sprite::findBlock(int id) const {
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        // Each top block searches its own tree, and the first hit in script order wins. A shallow
        // clone holds the same trees as its source, so both find the same block object.
        if (Block* found = m_scripts->at<Block>(i)->findBlock(id)) return found;
    }
    return nullptr;
}

// ---- costumes ----

void Sprite::addCostume(Costume* costume) {
    if (!costume) return;
    // The name is claimed before the costume joins the array; otherwise the costume would meet its
    // own name there and count as its own duplicate.
    costume->setName(uniqueItemName<Costume>(m_costumeNames, m_costumes, costume->getName()));
    m_costumes->addObject(costume);
}

Costume* Sprite::getCostume(int index) const {
    int n = getNumCostumes();
    // An index of -1, as held before the first switch, wraps to the last costume. The centre and
    // size getters below therefore describe the last costume until one is chosen.
    return n == 0 ? nullptr : m_costumes->at<Costume>(static_cast<std::size_t>(wrapIndex(index, n)));
}

bool Sprite::hasCostumeWithName(const std::string& name) const {
    return arrayHasName<Costume>(m_costumes, name, nullptr);
}

int Sprite::getCostumeIdxByName(const std::string& name) const {
    int n = getNumCostumes();
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i) {
        // Names go before numbers: a costume called "3" is found here even when it is not the
        // third.
        if (m_costumes->at<Costume>(static_cast<std::size_t>(i))->getName() == name) return i;
    }
    // The text counts from 1 and wraps. With 4 costumes, "2" gives index 1, "5" gives 4 and so 0,
    // and "0" gives -1 and so 3.
    return wrapIndex(Utils::parseInt(name) - 1, n);
}

void Sprite::setCostume(int index, bool force) {
    Runtime* runtime = Runtime::sharedInstance();
    int n = getNumCostumes();
    if (n == 0) {
        // With no costume left, the background clears the stage's image; for any other actor
        // nothing changes.
        if (!m_spriteObj && runtime->getBackground() == this && runtime->getStage()) {
            runtime->getStage()->stageSetBackground(nullptr);
        }
        return;
    }
    int i = wrapIndex(index, n);
    // Since m_currentCostume starts at -1 and i is never negative, the first switch always gets
    // past this test. Force is for showing the same index again.
    if (!force && i == m_currentCostume) return;
    m_currentCostume = i;
    Costume* costume = m_costumes->at<Costume>(static_cast<std::size_t>(i));
    bool isBackground = runtime->getBackground() == this;
    if (m_spriteObj) {
        // An actor shows the costume through its display object, the background through the stage.
        // A library has neither and only remembers the index.
        m_spriteObj->spriteSetSpriteImg(costume);
    } else if (isBackground && runtime->getStage()) {
        runtime->getStage()->stageSetBackground(costume);
    }
    // Watchers know the stage's actor as null, and they show the costume number counted from 1.
    runtime->updateWatcher(isBackground ? nullptr : this, valueLooksCostumeNum, nullptr,
                           BlockValue::createInteger(i + 1));
}

void Sprite::deleteCostumeByName(const std::string& name) {
    for (int i = 0; i < getNumCostumes(); ++i) {
        if (m_costumes->at<Costume>(static_cast<std::size_t>(i))->getName() == name) {
            m_costumes->removeObjectAt(static_cast<std::size_t>(i));
            // After the removal, index i names the costume that followed. Resetting to -1 keeps
            // setCostume from returning early when the index is unchanged but the costume behind
            // it is new. Deleting the last of three calls setCostume(2), which wraps to 0.
            m_currentCostume = -1;
            setCostume(i);
            return;
        }
    }
}

bool Sprite::renameCostume(Costume* costume, const std::string& name) {
    // Refuses a name held by another costume and leaves everything as it was, whereas addCostume
    // would change the name to fit.
    if (!costume || arrayHasName<Costume>(m_costumes, name, costume)) return false;
    costume->setName(name);
    UniqueNames::namesChanged();
    return true;
}

void Sprite::nextCostumeInGroup(const std::string& prefix, int count) {
    int n = getNumCostumes();
    if (n == 0) return;
    // Before the first switch the index is -1, so the search starts from the last costume.
    int c = wrapIndex(m_currentCostume, n);
    auto inGroup = [&](int i) { return beginsWith(m_costumes->at<Costume>(static_cast<std::size_t>(i))->getName(), prefix); };
    int target = c;
    if (!inGroup(c)) {
        // From outside the group, go to its first costume whatever the count. If no name has the
        // prefix, the target stays the current costume.
        for (int i = 0; i < n; ++i) {
            if (inGroup(i)) {
                target = i;
                break;
            }
        }
    } else {
        // A count of 0 or less still moves one step. Take walk1, walk2, jump, walk3 with walk2
        // showing and a count of 2: the first step skips jump and lands on walk3, the second wraps
        // round to walk1.
        int steps = count <= 0 ? 1 : count;
        int at = c;
        for (int s = 0; s < steps; ++s) {
            // k runs up to n itself, so a group of a single costume comes back round to that
            // costume.
            for (int k = 1; k <= n; ++k) {
                int i = (at + k) % n;
                if (inGroup(i)) {
                    at = i;
                    break;
                }
            }
        }
        target = at;
    }
    setCostume(target);
    Runtime* runtime = Runtime::sharedInstance();
    Sprite* who = runtime->getBackground() == this ? nullptr : this;
    // setCostume does nothing when the target is already current, and otherwise reports the number
    // alone. Both watchers are therefore updated here in every case.
    runtime->updateWatcher(who, valueLooksCostumeNum, nullptr, BlockValue::createInteger(target + 1));
    runtime->updateWatcher(who, valueLooksCostumeName, nullptr,
                           BlockValue::createString(m_costumes->at<Costume>(static_cast<std::size_t>(target))->getName()));
}

double Sprite::getCx() const {
    Costume* costume = getCostume(m_currentCostume);
    return costume ? costume->getCx() : 0;
}

double Sprite::getCy() const {
    Costume* costume = getCostume(m_currentCostume);
    return costume ? costume->getCy() : 0;
}

double Sprite::getWidth() const {
    Costume* costume = getCostume(m_currentCostume);
    int w = 0;
    int h = 0;
    // The size is that of the costume's image, without the actor's scale. No costume, or an image
    // whose size can't be had, gives 0.
    return costume && costume->getImageSize(w, h) ? w : 0;
}

double Sprite::getHeight() const {
    Costume* costume = getCostume(m_currentCostume);
    int w = 0;
    int h = 0;
    return costume && costume->getImageSize(w, h) ? h : 0;
}

// ---- sounds ----

void Sprite::addSound(Sound* sound) {
    if (!sound) return;
    sound->setName(uniqueItemName<Sound>(m_soundNames, m_sounds, sound->getName()));
    // A new sound takes on the actor's present volume, turned from percent into a fraction: 50
    // becomes 0.5.
    sound->setVolume(m_volume / 100.0f);
    m_sounds->addObject(sound);
}

Sound* Sprite::getSound(int index) const {
    // Unlike getCostume, an index out of range is not wrapped but gives null.
    if (index < 0 || index >= getNumSounds()) return nullptr;
    return m_sounds->at<Sound>(static_cast<std::size_t>(index));
}

Sound* Sprite::getSoundByName(const std::string& name) const {
    int n = getNumSounds();
    if (n == 0) return nullptr;
    for (int i = 0; i < n; ++i) {
        if (m_sounds->at<Sound>(static_cast<std::size_t>(i))->getName() == name) return getSound(i);
    }
    // Only the number fallback wraps: with 3 sounds, "0" becomes -1 and gives the last one. Names
    // are tried first, as for costumes.
    return getSound(wrapIndex(Utils::parseInt(name) - 1, n));
}

void Sprite::deleteSoundByName(const std::string& name) {
    for (int i = 0; i < getNumSounds(); ++i) {
        if (m_sounds->at<Sound>(static_cast<std::size_t>(i))->getName() == name) {
            m_sounds->removeObjectAt(static_cast<std::size_t>(i));
            return;
        }
    }
}

bool Sprite::renameSound(Sound* sound, const std::string& name) {
    // The same rule as for costumes: a name held by another sound is refused, and the sound's own
    // present name is accepted.
    if (!sound || arrayHasName<Sound>(m_sounds, name, sound)) return false;
    sound->setName(name);
    UniqueNames::namesChanged();
    return true;
}

void Sprite::stopAllSounds() {
    for (engine::Ref* r : *m_sounds) static_cast<Sound*>(r)->stopSound();
}

void Sprite::setVolume(int percent) {
    // Clamped before it is stored, so 130 is kept as 100, and addSound and clone can rely on the
    // range.
    m_volume = std::max(0, std::min(100, percent));
    for (engine::Ref* r : *m_sounds) static_cast<Sound*>(r)->setVolume(m_volume / 100.0f);
}

// ---- effects ----

void Sprite::setFilter(const std::string& name, engine::Dictionary* entry) {
    if (!entry) return;
    // Searched from the end, as in getFilter, so both settle on the same entry. Replacing in place
    // keeps the order, which counts because applyFilters lets a later entry override an earlier
    // one. The name is not written into the entry; it must carry its own "filter" text to be found
    // again.
    for (std::size_t i = m_filters->count(); i-- > 0;) {
        auto* existing = m_filters->at<engine::Dictionary>(i);
        auto* filter = dynamic_cast<engine::String*>(existing->objectForKey("filter"));
        if (filter && filter->getString() == name) {
            m_filters->replaceObjectAt(i, entry);
            m_filtersDirty = true;
            return;
        }
    }
    m_filters->addObject(entry);
    m_filtersDirty = true;
}

engine::Dictionary* Sprite::getFilter(const std::string& name) const {
    for (std::size_t i = m_filters->count(); i-- > 0;) {
        auto* existing = m_filters->at<engine::Dictionary>(i);
        auto* filter = dynamic_cast<engine::String*>(existing->objectForKey("filter"));
        if (filter && filter->getString() == name) return existing;
    }
    return nullptr;
}

void Sprite::applyFilters() {
    // This runs every frame through updateCostume, so without a change it stops here.
    if (!m_filtersDirty) return;
    for (engine::Ref* r : *m_filters) {
        auto* entry = static_cast<engine::Dictionary*>(r);
        auto* filter = dynamic_cast<engine::String*>(entry->objectForKey("filter"));
        if (!filter || (filter->getString() != "ghost" && filter->getString() != "opacity")) continue;
        auto* value = dynamic_cast<engine::Integer*>(entry->objectForKey("value"));
        // A value that is missing or not an Integer counts as 0, which means fully opaque.
        long long v = value ? value->getValue() : 0;
        // Maps 0 to 100 onto an opacity of 255 to 0 in whole numbers: 25 gives (25500 - 6375) /
        // 100 = 191. Values beyond the range are caught by the clamp below; 150 gives -127 and so
        // 0.
        long long opacity = (25500 - v * 255) / 100;
        if (m_spriteObj) m_spriteObj->setOpacity(static_cast<int>(std::max(0LL, std::min(255LL, opacity))));
    }
    m_filtersDirty = false;
}

void Sprite::clearFilters() {
    // Opacity is restored at once, because applyFilters, with no entries and the flag down, would
    // leave the old one standing.
    if (m_spriteObj) m_spriteObj->setOpacity(255);
    m_filters->removeAllObjects();
    m_filtersDirty = false;
}

// ---- clones and levels ----

Sprite* Sprite::clone(bool deep) {
    Runtime* runtime = Runtime::sharedInstance();
    Sprite* copy = create();
    if (!copy) return nullptr;
    // The label must differ from the source's, and it is claimed before the copy is in the
    // runtime.
    copy->m_label = uniqueActorLabel(m_label, false, 254);
    copy->m_classname = m_classname;
    copy->m_volume = m_volume;
    copy->m_penDown = m_penDown;
    copy->m_penColor = m_penColor;
    copy->m_penFillColor = m_penFillColor;
    copy->m_penSize = m_penSize;
    copy->m_penHue = m_penHue;
    copy->m_penShade = m_penShade;
    copy->m_labelColor = m_labelColor;
    copy->m_labelFontSize = m_labelFontSize;
    copy->m_labelFontStyle = m_labelFontStyle;
    copy->m_labelFontName = m_labelFontName;

    if (deep) {
        // New Costume and Sound objects are made, so renaming one in the copy leaves the source
        // alone. They go straight into the arrays, as names unique in the source are unique here
        // too.
        for (engine::Ref* r : *m_costumes) {
            auto* c = static_cast<Costume*>(r);
            copy->m_costumes->addObject(Costume::create(c->getName(), c->getUrl(), c->getCx(), c->getCy()));
        }
        for (engine::Ref* r : *m_sounds) {
            auto* s = static_cast<Sound*>(r);
            copy->m_sounds->addObject(Sound::create(s->getName(), s->getUrl()));
        }
    } else {
        copy->m_instantiated = true;
        // A clone of a clone keeps the name of the first source: a clone of Cat, and a clone of
        // that clone, both say "Cat".
        copy->m_instantiatedFrom = m_instantiated ? m_instantiatedFrom : m_label;
        // The arrays made by init are replaced by the source's own, so adding or removing through
        // either actor shows in both.
        copy->m_costumes = m_costumes;
        copy->m_sounds = m_sounds;
    }

    // Variables and lists are copied for both kinds of clone, so even a shallow one changes its
    // values on its own.
    copyTable(m_variables, copy->m_variables);
    copyTable(m_varTransient, copy->m_varTransient);
    copyTable(m_lists, copy->m_lists);

    if (SpriteObj* obj = copy->m_spriteObj) {
        obj->setName(copy->m_label.c_str());
        if (m_spriteObj) {
            obj->spriteSetRotateLock(m_spriteObj->spriteGetRotateLock());
            obj->spriteSetRotation(m_spriteObj->spriteGetRotation());
            obj->spriteSetPosition(m_spriteObj->spriteGetPositionX(), m_spriteObj->spriteGetPositionY());
            obj->spriteSetScale(m_spriteObj->spriteGetScale());
            if (!m_spriteObj->spriteIsVisible()) obj->spriteHide();
            obj->spriteSetLabel(m_spriteObj->spriteGetLabel());
            // The text label's font follows labelFontName, labelFontSize and
            // labelColor once the label node is drawn.
        }
        // A source that never showed a costume leaves the clone unswitched too.
        if (m_currentCostume >= 0) copy->setCostume(m_currentCostume);
    }

    // The clone's body (made as it joins the runtime) has the source's
    // settings, but is never static and turns freely.
    if (copy->m_spriteObj && m_spriteObj) {
        // A copy of the settings is altered, so the source's stay as they are. It must be handed
        // over before addSprite, because the body is made from it there.
        PhysicsProperties p = m_spriteObj->getPhysicsProperties();
        p.isStatic = false;
        p.fixedRotation = false;
        copy->m_spriteObj->setPhysicsProperties(p);
    }
    runtime->addSprite(copy);
    if (Stage* stage = runtime->getStage()) stage->stageAdd(copy);

    // The parts dictionary itself is shared with the source, while loadSkeleton is run afresh for
    // the copy.
    if (m_skeletonParts) {
        copy->m_skeletonParts = m_skeletonParts;
        copy->loadSkeleton(m_skeletonType, m_skeletonParts);
    }
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        Block* top = m_scripts->at<Block>(i);
        // A shallow clone runs the source's own block trees; a deep one gets trees of its own.
        Block* block = deep ? top->clone() : top;
        copy->m_scripts->addObject(block);
        // Each hat gets a script that belongs to the copy and is stepped right here, inside clone.
        // The copy is by now in the runtime and on the stage, with its variables and costume set.
        // Top blocks that are no hats are kept but not started.
        if (block->isHat()) Script::create(copy, block)->invokeStep();
    }
    if (m_tags) copy->m_tags = std::make_unique<std::vector<std::string>>(*m_tags);
    return copy;
}

// Only queues the actor; it stays in the runtime and on the stage until purgeActor is called for
// it.
void Sprite::deleteActor() { Runtime::sharedInstance()->addToPurge(this); }

void Sprite::purgeActor() {
    Runtime* runtime = Runtime::sharedInstance();
    if (Stage* stage = runtime->getStage()) stage->stageRemove(this);
    // This may drop the last reference to the actor, so no member should be touched after it.
    runtime->removeSprite(this);
}

Sprite* Sprite::cloneToPersistAcrossLevels() {
    // The copy is a bare carrier of variables and lists: it is never registered and takes no
    // label, costumes or scripts.
    Sprite* copy = create();
    if (copy) copy->copyToPersistAcrossLevel(this);
    return copy;
}

void Sprite::copyCodeState(Sprite* source) {
    // Copying from itself must stop here, since the tables are replaced before they are read and
    // would come out empty.
    if (!source || source == this) return;
    // Fresh dictionaries make sure no entry of the old state survives. Code still holding an old
    // dictionary would go on seeing the old values.
    m_varDefaults = engine::Dictionary::create();
    m_variables = engine::Dictionary::create();
    m_lists = engine::Dictionary::create();
    copyTable(source->m_variables, m_variables);
    // The source's defaults decide which names get a default, its variables decide the value. With
    // a default score of 0 and a present score of 7, both the variable and its default become 7
    // here. A name with no present value gets no default.
    for (const auto& entry : *source->m_varDefaults) {
        auto* current = source->m_variables->get<BlockValue>(entry.first);
        if (current) m_varDefaults->setObject(current->makeCopy(), entry.first);
    }
    copyTable(source->m_lists, m_lists);
}

void Sprite::saveWorldState(WorldState* worldState) {
    // The saved state is a separate copy, so later changes to this actor don't reach it.
    if (worldState) worldState->setSpriteState(cloneToPersistAcrossLevels());
}

void Sprite::restoreWorldState(WorldState* worldState) {
    // Values are copied out of the saved state, which stays intact and can be restored again. With
    // nothing saved, the actor is left as it is.
    if (worldState && worldState->getSpriteState()) copyToPersistAcrossLevel(worldState->getSpriteState());
}

// ---- devices ----

void Sprite::runtimeEvent(const char* event, const char* subject, const char* detail) {
    DeviceUIHelper().runtimeEvent(this, event, subject, detail);
}

void Sprite::updateHardwareDiscovery() { DeviceUIHelper().updateHardwareDiscovery(); }

void Sprite::shutdownHardware() { DeviceUIHelper().shutdownHardware(); }

bool Sprite::hasHardware(const std::string& name) const {
    // The empty name asks about any kind of device, while a name such as "ollie" looks for the
    // variable "hardware_ollie_id".
    if (name.empty()) return DeviceUIHelper().hasHardware(this);
    return m_variables->hasKey("hardware_" + name + "_id");
}

int Sprite::getHardwareHelpId() const { return DeviceUIHelper().getHardwareHelpId(this); }

int Sprite::getConnectionState() const { return DeviceUIHelper().getConnectionState(this); }

int Sprite::getBatteryLevel() const { return DeviceUIHelper().getBatteryLevel(this); }

std::string Sprite::getHardwareModel() const {
    // The model is given for these two kinds alone; for another device the answer is empty even if
    // "hardware_model" is set.
    if (!m_variables->hasKey("hardware_ollie_id") && !m_variables->hasKey("hardware_drone_id")) return "";
    auto* model = m_variables->get<BlockValue>("hardware_model");
    return model ? model->getStdString() : "";
}

void Sprite::networkAPICallback(engine::Ref* node, const std::string& reply) {
    (void)node;
    // An empty reply keeps the result held so far but still marks the request as finished. After
    // clearNetworkResult, ready with an empty result therefore means that the reply was empty.
    if (!reply.empty()) m_networkResult = reply;
    m_networkResultReady = true;
}

}  // namespace runtime
