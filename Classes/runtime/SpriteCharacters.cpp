// The actor's skeleton character (its type, the skins it wears, its
// animation) and the character catalogue: the app's "skel/characters.json"
// with the installed skins added.
#include "runtime/Sprite.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include <dirent.h>

#include "engine/Boxed.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "runtime/SpriteObj.h"
#include "runtime/Utils.h"

namespace runtime {

namespace {

// The character catalogue and whether it must be rebuilt before its next use.
rapidjson::Document& characters() {
    // It starts as a JSON null, not an object, and getCharacters takes that as the sign that
    // nothing has been loaded yet.
    static rapidjson::Document chars;
    return chars;
}
// False at the start, because the null document already forces the first build.
// markCharactersDirty sets it and updateDynamicCharacters clears it once the installed skins are
// merged.
bool s_charactersDirty = false;

bool isDirectory(const std::string& path) { return engine::FileUtils::instance().isDirectoryExist(path); }

// The names are sorted because readdir promises no order, and the order here decides the order in
// which skins are appended to the catalogue. A folder that can't be opened gives an empty list, so
// the loops over it do nothing.
std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A value that is no array holds no text, and elements that are no strings are passed over, so
// callers need not check the JSON first.
bool arrayHasText(const rapidjson::Value& array, const std::string& text) {
    if (!array.IsArray()) return false;
    for (const auto& element : array.GetArray()) {
        if (element.IsString() && text == element.GetString()) return true;
    }
    return false;
}

}  // namespace

// ---- skeleton characters ----

engine::Dictionary* Sprite::dressSkeleton(const std::string& type, engine::Dictionary* parts) {
    // Turns a choice per part into a choice per sub-part, which is what the display object loads.
    // With parts {"Head": "red"} and a catalogue entry that lists "Head" as ["hair", "face"], the
    // result is {"hair": "red", "face": "red"}. Null parts, an unknown type or an entry without
    // "parts" give an empty dictionary, not null.
    engine::Dictionary* skins = engine::Dictionary::create();
    if (!parts) return skins;
    const rapidjson::Value& chars = getCharacters();
    const rapidjson::Value* entry = nullptr;
    if (chars.IsObject()) {
        auto it = chars.FindMember(type.c_str());
        if (it != chars.MemberEnd() && it->value.IsObject()) entry = &it->value;
    }
    const rapidjson::Value* presets = nullptr;
    const rapidjson::Value* groups = nullptr;
    if (entry) {
        auto p = entry->FindMember("presets");
        if (p != entry->MemberEnd() && p->value.IsArray()) presets = &p->value;
        auto g = entry->FindMember("parts");
        if (g != entry->MemberEnd() && g->value.IsObject()) groups = &g->value;
    }
    for (const auto& part : *parts) {
        // A value that is no String is read as an empty skin name and goes through the same preset
        // check as the others.
        auto* skinText = dynamic_cast<engine::String*>(part.second);
        std::string skin = skinText ? skinText->getString() : "";
        // A skin the catalogue does not list becomes the type's first preset,
        // so the character is still dressed.
        if (skin != "blank" && presets && !arrayHasText(*presets, skin) && !presets->Empty() &&
            (*presets)[0].IsString()) {
            skin = (*presets)[0].GetString();
        }
        if (!groups) continue;
        auto subParts = groups->FindMember(part.first.c_str());
        if (subParts == groups->MemberEnd() || !subParts->value.IsArray()) continue;
        for (const auto& subPart : subParts->value.GetArray()) {
            if (subPart.IsString()) skins->setObject(engine::String::create(skin), subPart.GetString());
        }
    }
    return skins;
}

void Sprite::loadSkeleton(const std::string& type, engine::Dictionary* parts) {
    // Without a display object nothing is stored, so the type, parts and skins kept here stay
    // those of the last load that was passed on. The parts also mark the actor as a skeleton one:
    // the methods that query, set or clear its animation do nothing while they are null.
    if (!m_spriteObj) return;
    m_skeletonType = type;
    m_skeletonParts = parts;
    m_skeletonSkins = dressSkeleton(type, parts);
    m_spriteObj->loadSkeleton(type, m_skeletonSkins);
}

bool Sprite::hasSkeletonAnimation(const std::string& name) const {
    engine::SkeletonNode* node = getSkeleton();
    return m_skeletonParts && node && node->hasAnimation(name);
}

engine::SkeletonNode* Sprite::getSkeleton() const { return m_spriteObj ? m_spriteObj->getSkeleton() : nullptr; }

bool Sprite::setSkeletonAnimation(const std::string& name) {
    engine::SkeletonNode* node = getSkeleton();
    if (!m_skeletonParts || !node) return false;
    // Characters walk sideways: "Walk" plays "Side Walk" where there is one.
    std::string effective = name == "Walk" && node->hasAnimation("Side Walk") ? "Side Walk" : name;
    // An unknown animation is refused before anything changes, so the running one goes on.
    if (!node->hasAnimation(effective)) return false;
    // The name compared and kept is the one asked for, not the one played. Asking for "Walk" twice
    // plays "Side Walk" once: the second call finds "Walk" in m_currentAnimation and doesn't start
    // the cycle over.
    if (m_currentAnimation != name) {
        node->clearTrack(0);
        node->setAnimation(0, effective, true);
        m_currentAnimation = name;
        node->advance(0);
    }
    // Done for a repeated name too, so each successful call moves the skeleton on by the time
    // since its last update.
    m_spriteObj->updateSkeleton();
    return true;
}

void Sprite::clearSkeletonAnimation() {
    if (!m_skeletonParts) return;
    // With the name forgotten, the next request for the same animation starts it again instead of
    // being taken for a repeat.
    m_currentAnimation.clear();
    if (engine::SkeletonNode* node = getSkeleton()) node->clearTrack(0);
}

void Sprite::setAnimationSpeed(float speed) {
    // A speed that is no number would reach the node's every pose.
    if (!std::isfinite(speed)) return;
    if (engine::SkeletonNode* node = getSkeleton()) node->setTimeScale(speed);
}

float Sprite::getAnimationSpeed() const {
    engine::SkeletonNode* node = getSkeleton();
    return node ? node->getTimeScale() : 1.0f;
}

const rapidjson::Value& Sprite::getCharacters() {
    // The bundled file must come first, since the installed skins are added to its entries. If no
    // catalogue could be read the document is still no object, and the next call tries again. A
    // rebuild replaces the values inside, so pointers into the catalogue must not be kept across
    // calls.
    rapidjson::Document& chars = characters();
    if (!chars.IsObject() || s_charactersDirty) {
        setBundledCharacters(chars);
        updateDynamicCharacters();
    }
    return chars;
}

void Sprite::setBundledCharacters(rapidjson::Document& document) {
    auto& files = engine::FileUtils::instance();
    // The popup setting is shared by all users of FileUtils, so it is put back before any of the
    // early returns below.
    bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    std::string text;
    bool read = files.getFileData("skel/characters.json", text) && !text.empty();
    files.setPopupNotify(notify);
    if (!read) return;
    // Parsed apart from the live catalogue: a missing or broken file leaves the old one as it was.
    // Swap exchanges the allocators along with the values, so the strings stay with the memory
    // that holds them.
    rapidjson::Document parsed;
    parsed.Parse(text.c_str(), text.size());
    if (parsed.HasParseError() || !parsed.IsObject()) return;
    document.Swap(parsed);
}

void Sprite::updateDynamicCharacters() {
    auto& files = engine::FileUtils::instance();
    bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    std::string base = files.fullPathForFilename("installed/skel");
    files.setPopupNotify(notify);
    // The folders under "previews" are named after types, and the entries inside each of them
    // after skins.
    for (const std::string& type : folderEntries(base + "/previews")) updateDynamicCharacterType(base, type);
    s_charactersDirty = false;
}

void Sprite::updateDynamicCharacterType(const std::string& base, const std::string& type) {
    for (const std::string& skin : folderEntries(base + "/previews/" + type)) updateDynamicCharacter(base, type, skin);
}

// Files one installed skin under its type. It needs a preview with an "index.png" and a type the
// catalogue already has, as no new types are made here. A skin whose own files are present joins
// the presets and options; one with just a preview goes to "_uninstalledPresets".
void Sprite::updateDynamicCharacter(const std::string& base, const std::string& type, const std::string& skin) {
    rapidjson::Document& chars = characters();
    std::string preview = base + "/previews/" + type + "/" + skin;
    if (!engine::FileUtils::instance().isFileExist(preview + "/index.png")) {
        engine::log("Empty character dir: %s", preview.c_str());
        return;
    }
    if (!chars.IsObject()) return;
    auto entryIt = chars.FindMember(type.c_str());
    if (entryIt == chars.MemberEnd() || !entryIt->value.IsObject()) return;
    rapidjson::Value& entry = entryIt->value;
    auto& a = chars.GetAllocator();
    auto presetsIt = entry.FindMember("presets");
    rapidjson::Value* presets = presetsIt != entry.MemberEnd() && presetsIt->value.IsArray() ? &presetsIt->value : nullptr;
    std::string skinPath = base + "/skins/" + type + "/" + skin;
    if (isDirectory(skinPath) || engine::FileUtils::instance().isFileExist(skinPath)) {
        // The name is copied into the document's allocator, because the local string is gone after
        // this call. The check beforehand keeps the list free of duplicates when skins are merged
        // into a catalogue that already has them.
        if (presets && !arrayHasText(*presets, skin)) presets->PushBack(rapidjson::Value(skin.c_str(), a), a);
        auto optionsIt = entry.FindMember("options");
        if (optionsIt == entry.MemberEnd() || !optionsIt->value.IsObject()) return;
        for (const std::string& file : folderEntries(preview)) {
            // The preview's file name without its extension picks the option group: "Head.png"
            // offers the skin in "Head". A file with no such group, as "index.png" may be, is
            // skipped.
            std::string group = file.substr(0, file.rfind('.'));
            auto groupIt = optionsIt->value.FindMember(group.c_str());
            if (groupIt == optionsIt->value.MemberEnd() || !groupIt->value.IsArray()) continue;
            rapidjson::Value& options = groupIt->value;
            if (arrayHasText(options, skin)) continue;
            // A trailing "blank" stays last.
            bool blankLast = !options.Empty() && options[options.Size() - 1].IsString() &&
                             std::string(options[options.Size() - 1].GetString()) == "blank";
            options.PushBack(rapidjson::Value(skin.c_str(), a), a);
            // Adding "b" to ["a", "blank"] gives ["a", "blank", "b"], and the swap makes it ["a",
            // "b", "blank"]. The last element has to be examined before the push, which changes
            // which one is last.
            if (blankLast) std::swap(options[options.Size() - 1], options[options.Size() - 2]);
        }
        return;
    }
    if (!presets || arrayHasText(*presets, skin)) return;
    auto uninstalledIt = entry.FindMember("_uninstalledPresets");
    if (uninstalledIt == entry.MemberEnd()) {
        entry.AddMember("_uninstalledPresets", rapidjson::Value(rapidjson::kArrayType), a);
        // Looked up again because adding a member can move the entry's members in memory. The
        // presets pointer may be stale from here on too, so it must not be used below.
        uninstalledIt = entry.FindMember("_uninstalledPresets");
    }
    if (!uninstalledIt->value.IsArray() || arrayHasText(uninstalledIt->value, skin)) return;
    uninstalledIt->value.PushBack(rapidjson::Value(skin.c_str(), a), a);
}

// Costs nothing by itself: the rebuild waits for the next getCharacters.
void Sprite::markCharactersDirty() { s_charactersDirty = true; }

bool Sprite::containsCategory(const rapidjson::Value& array, const std::string& name) {
    if (!array.IsArray()) return false;
    for (const auto& element : array.GetArray()) {
        if (!element.IsString() || name == element.GetString()) return true;
    }
    return false;
}

}  // namespace runtime
