// Reading project, level and library documents into the runtime.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Tutorial.h"
#include "engine/Boxed.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/ColorText.h"
#include "runtime/Costume.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Serialize.h"
#include "runtime/Sound.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"

namespace runtime {
namespace {

// The library's in-place stream, with its own scan over a string's plain
// characters (below): the reader's loop takes one character per turn,
// checking each for escapes and encoding, where a string of a project
// document is almost always plain.
struct PlainScanStream : rapidjson::InsituStringStream {
    explicit PlainScanStream(char* text) : rapidjson::InsituStringStream(text) {}
};

// The characters that end a plain run: the closing quote, an escape and the
// control characters (among them the text's closing NUL).
struct PlainRunEnds {
    bool ends[256] = {};
    PlainRunEnds() {
        for (int c = 0; c < 0x20; ++c) ends[c] = true;
        ends[static_cast<unsigned char>('"')] = true;
        ends[static_cast<unsigned char>('\\')] = true;
    }
};
const PlainRunEnds PLAIN_RUN_ENDS;

}  // namespace
}  // namespace runtime

namespace rapidjson {

template <>
struct StreamTraits<runtime::PlainScanStream> {
    enum { copyOptimization = 1 };
};

// The library's own skip over blanks, kept inline for this stream too.
template <>
inline void SkipWhitespace(runtime::PlainScanStream& is) {
    char* p = is.src_;
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    is.src_ = p;
}

// Moves over the plain run at the start of the rest of a string, copying it
// down when an escape earlier in the string shortened the text: what the
// reader's own loop does character by character. The character the run ends
// at is left for that loop.
template <>
template <>
inline void Reader::ScanCopyUnescapedString(runtime::PlainScanStream& is, runtime::PlainScanStream& os) {
    (void)os;  // the same stream: it reads and writes the one text
    const bool* ends = runtime::PLAIN_RUN_ENDS.ends;
    char* p = is.src_;
    if (is.dst_ == p) {
        while (!ends[static_cast<unsigned char>(*p)]) ++p;
        is.src_ = is.dst_ = p;
        return;
    }
    char* q = is.dst_;
    while (!ends[static_cast<unsigned char>(*p)]) *q++ = *p++;
    is.src_ = p;
    is.dst_ = q;
}

}  // namespace rapidjson

namespace runtime {

namespace {

using Json = rapidjson::Value;

// Whether a member name is the word: a compare of a known length, which the
// compiler makes in place of a call.
template <std::size_t N>
bool isWord(std::string_view key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}

const Json* member(const Json& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const Json* memberOfType(const Json& object, const char* key, rapidjson::Type type) {
    const Json* m = member(object, key);
    return m && m->GetType() == type ? m : nullptr;
}

const Json* objectMember(const Json& object, const char* key) {
    return memberOfType(object, key, rapidjson::kObjectType);
}
const Json* arrayMember(const Json& object, const char* key) {
    return memberOfType(object, key, rapidjson::kArrayType);
}

bool stringMember(const Json& object, const char* key, std::string& out) {
    const Json* m = member(object, key);
    if (!m || !m->IsString()) return false;
    out.assign(m->GetString(), m->GetStringLength());
    return true;
}

std::string stringOr(const Json& object, const char* key, const std::string& fallback) {
    std::string s;
    return stringMember(object, key, s) ? s : fallback;
}

// A member taken as text whatever its type; the empty text for null or absent.
std::string textOf(const Json* value) {
    if (!value || value->IsNull()) return "";
    if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
    BlockValue* v = Serialize::makeBlockValue(*value);
    return v->getStdString();
}

double numberOf(const Json* m, double fallback) { return m && m->IsNumber() ? m->GetDouble() : fallback; }

double numberOr(const Json& object, const char* key, double fallback) {
    return numberOf(member(object, key), fallback);
}

// A whole number clamped to 32 bits; `fallback` when the value is no whole number.
int intOf(const Json* m, int fallback) {
    if (!m || !m->IsNumber()) return fallback;
    if (m->IsInt()) return m->GetInt();
    if (m->IsInt64()) return m->GetInt64() < 0 ? INT_MIN : INT_MAX;
    if (m->IsUint64()) return INT_MAX;
    return fallback;
}

int intOr(const Json& object, const char* key, int fallback) { return intOf(member(object, key), fallback); }

// A number cut toward zero and clamped to 32 bits (beyond them a double
// converts to no int at all); NaN gives 0.
int clampedInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// Costume centres: a number, or a text read as one; anything else is 0.
double centreOf(const Json* value) {
    if (!value) return 0;
    if (value->IsNumber()) return value->GetDouble();
    if (value->IsString()) return Utils::parseFloat(value->GetString());
    return 0;
}

// Names of blocks this system does not know, logged once per document read.
std::set<std::string>& unknownNamesSeen() {
    static std::set<std::string> names;
    return names;
}

void noteUnknown(const std::string& name) {
    if (unknownNamesSeen().insert(name).second) engine::log("not found: %s", name.c_str());
}

// Deeper nesting of containers and sockets than any editor makes; beyond it
// blocks are left out, so a hostile file cannot exhaust the stack.
constexpr int MAX_BLOCK_NESTING = 256;

const char* const PROJECT_KEYS[] = {
    "projectName", "name", "description", "instructions", "originalid", "variables", "varDefaults",
    "lists", "background", "sprites", "libs", "physics", "watchers", "keys", "levels", "currentLevel",
    "tiles",
};

// Which object of the document is the project object.
const Json& projectObjectOf(const Json& document) {
    const Json* project = objectMember(document, "project");
    return project ? *project : document;
}

// Global and sprite lists: arrays become list values and objects object
// values. With `merge`, an array joins a list already held under its name and
// an object's members join an object already held.
void readLists(engine::Dictionary* lists, const Json& json, bool merge) {
    if (!lists || !json.IsObject()) return;
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        if (name.empty()) continue;
        const Json& value = it->value;
        BlockValue* existing = merge ? lists->get<BlockValue>(name) : nullptr;
        if (value.IsArray()) {
            if (existing && existing->isList() && existing->getList()) {
                Serialize::fillArray(existing->getList(), value);
            } else {
                lists->setObject(Serialize::makeBlockValue(value), name);
            }
        } else if (value.IsObject()) {
            if (existing && existing->isObject() && existing->peekObj()) {
                Serialize::fillDictionary(existing->peekObj(), value);
            } else {
                lists->setObject(Serialize::makeBlockValue(value), name);
            }
        }
    }
}

void readCostumes(Sprite* sprite, const Json& array, bool isBackground, size_t first) {
    for (rapidjson::SizeType i = static_cast<rapidjson::SizeType>(first); i < array.Size(); ++i) {
        const Json& record = array[i];
        if (!record.IsObject()) continue;
        std::string name = stringOr(record, "name", "");
        std::string img = stringOr(record, "img", "");
        const Json* cx = member(record, "cx");
        Costume* costume;
        if (!cx && !isBackground) {
            costume = Costume::create(name, img);
        } else {
            costume = Costume::create(name, img, centreOf(cx), centreOf(member(record, "cy")));
        }
        sprite->addCostume(costume);
    }
}

void readSounds(Sprite* sprite, const Json& array) {
    for (const Json& record : array.GetArray()) {
        if (!record.IsObject()) continue;
        sprite->addSound(Sound::create(stringOr(record, "name", ""), stringOr(record, "sound", "")));
    }
}

// "currentCostume" / "currentBackground": a 1-based number or a name.
void readCurrentCostume(Sprite* sprite, const Json* value) {
    if (!value) return;
    if (value->IsNumber()) {
        double n = value->GetDouble();
        if (std::isfinite(n) && std::fabs(n) < 1e9) sprite->setCostume(static_cast<int>(n) - 1);
    } else if (value->IsString()) {
        sprite->setCostume(sprite->getCostumeIdxByName(value->GetString()));
    }
}

void readWatchers(const Json& array) {
    Runtime* runtime = Runtime::sharedInstance();
    for (const Json& record : array.GetArray()) {
        if (!record.IsObject()) continue;
        const Json* name = member(record, "name");
        const Json* label = member(record, "label");
        if (!name && !label) continue;
        std::string target;
        Sprite* owner = runtime->getBackground();
        if (stringMember(record, "target", target)) {
            // Without its actor the watcher would show a stage variable of the same name.
            owner = runtime->getSpriteByName(target.c_str());
            if (!owner) {
                engine::log("watcher of a missing actor left out: %s", target.c_str());
                continue;
            }
        }
        Watcher* watcher = Watcher::create();
        watcher->setSprite(owner);
        if (name && name->IsString()) watcher->setName(name->GetString());
        if (label && label->IsString()) watcher->setLabel(label->GetString());
        const Json* func = member(record, "func");
        if (func && func->IsString()) watcher->setFunc(func->GetString());
        watcher->setType(intOf(member(record, "mode"), 0));
        const Json* sliderMin = member(record, "sliderMin");
        const Json* sliderMax = member(record, "sliderMax");
        if (sliderMin && sliderMin->IsNumber() && sliderMax && sliderMax->IsNumber()) {
            watcher->setSliderRange(sliderMin->GetDouble(), sliderMax->GetDouble());
        }
        const Json* fraction = member(record, "sliderFraction");
        if (fraction && fraction->IsBool()) watcher->setAllowFraction(fraction->IsTrue());
        const Json* x = member(record, "x");
        const Json* y = member(record, "y");
        if (x && x->IsNumber() && y && y->IsNumber()) {
            watcher->watcherSetPosition(engine::Vec2(float(x->GetDouble()), float(y->GetDouble())));
        }
        // The colour text already reads as 0xRRGGBBAA.
        std::string color;
        if (stringMember(record, "color", color)) watcher->setColor(parseColorText(color));
        const Json* visible = member(record, "visible");
        if (visible && visible->IsBool()) watcher->watcherSetVisible(visible->IsTrue());
        const Json* value = member(record, "value");
        if (value && value->IsString()) watcher->update(BlockValue::createString(value->GetString()));
        if (value && value->IsNumber()) watcher->update(BlockValue::createDouble(value->GetDouble()));
        runtime->addWatcher(watcher);
    }
}

void readLevels(const Json& project) {
    Runtime* runtime = Runtime::sharedInstance();
    const Json* levels = arrayMember(project, "levels");
    runtime->clearLevelSummaries();
    if (!levels) {
        runtime->addLevelSummary("Level 1", "");
        runtime->setCurrentLevel(0);
        return;
    }
    for (const Json& record : levels->GetArray()) {
        runtime->addLevelSummary(stringOr(record, "name", "untitled"), stringOr(record, "screenshotid", ""));
    }
    runtime->setCurrentLevel(intOr(project, "currentLevel", 0));
}

// The tile map: rows of equal length (the length of the first row); a
// malformed map is not loaded.
void readTiles(const Json& project, Stage* stage) {
    const Json* tiles = arrayMember(project, "tiles");
    if (!tiles || !stage) return;
    TileLayer* layer = stage->getTileLayer();
    const Json* scroll = member(project, "scrollBgOffset");
    if (scroll && scroll->IsBool()) layer->setScrollBgOffset(scroll->IsTrue());
    const Json* enabled = member(project, "tilesEnabled");
    if (enabled && enabled->IsBool()) layer->setTilesEnabled(enabled->IsTrue());
    std::vector<std::vector<int>> map;
    size_t columns = 0;
    for (const Json& row : tiles->GetArray()) {
        if (!row.IsArray()) {
            engine::log("tiles: a row is not an array; the map is not loaded");
            return;
        }
        if (map.empty()) columns = row.Size();
        if (row.Size() != columns) {
            engine::log("tiles: rows of different lengths; the map is not loaded");
            return;
        }
        std::vector<int> cells;
        cells.reserve(columns);
        for (const Json& cell : row.GetArray()) cells.push_back(cell.IsInt() ? cell.GetInt() : 0);
        map.push_back(std::move(cells));
    }
    layer->loadMap(std::move(map));
}

// Canvas size rules of the background object.
void readCanvas(const Json& background, Stage* stage) {
    if (!stage) return;
    double width = 600;
    double height = 400;
    const Json* w = member(background, "width");
    const Json* h = member(background, "height");
    const Json* cw = member(background, "canvasWidth");
    const Json* ch = member(background, "canvasHeight");
    if (w && h && w->IsNumber() && h->IsNumber() && std::trunc(w->GetDouble()) != 0 &&
        std::trunc(h->GetDouble()) != 0) {
        width = w->GetDouble();
        height = h->GetDouble();
    } else if (cw && ch && cw->IsNumber() && ch->IsNumber()) {
        width = std::fabs(cw->GetDouble());
        height = std::fabs(ch->GetDouble());
    }
    stage->setInitialCanvasSize(width, height);
    bool expand = Serialize::getBoolean(background, "canvasExpand") && !(width == 1024 && height == 768);
    if (expand) {
        stage->setCanvasSize(stage->getViewportWidth(), stage->getViewportHeight());
    } else {
        stage->setCanvasSize(width, height);
    }
    stage->setExpandCanvas(expand);
    stage->setScaleType(stringOr(background, "scaleType", "normal"));
}

// The members a block or socket record may have, found in one pass over the
// record instead of one search per name. As with a search, the first member
// of a repeated name is the one that counts.
struct RecordFields {
    const Json* func = nullptr;
    const Json* type = nullptr;
    const Json* value = nullptr;
    const Json* values = nullptr;
    const Json* name = nullptr;
    const Json* label = nullptr;
    const Json* labelText = nullptr;
    const Json* id = nullptr;
    const Json* hidden = nullptr;
    const Json* marked = nullptr;
    const Json* locked = nullptr;
    const Json* cat = nullptr;
    const Json* containers = nullptr;
    const Json* containerLabels = nullptr;
    const Json* next = nullptr;
    const Json* width = nullptr;
    const Json* height = nullptr;
    const Json* x = nullptr;                // of a script's first block
    const Json* y = nullptr;
    const Json* hiddenInSandbox = nullptr;

    explicit RecordFields(const Json& record) {
        for (auto it = record.MemberBegin(); it != record.MemberEnd(); ++it) {
            const Json*& slot = slotFor(std::string_view(it->name.GetString(), it->name.GetStringLength()));
            if (!slot) slot = &it->value;
        }
    }

    static bool isTrue(const Json* v) { return v && v->IsTrue(); }
    static bool text(const Json* v, std::string_view& out) {
        if (!v || !v->IsString()) return false;
        out = std::string_view(v->GetString(), v->GetStringLength());
        return true;
    }
    static std::string textOr(const Json* v, const char* fallback) {
        return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string(fallback);
    }
    static const Json* ofType(const Json* v, rapidjson::Type type) { return v && v->GetType() == type ? v : nullptr; }

private:
    const Json* m_ignored = nullptr;

    const Json*& slotFor(std::string_view key) {
        switch (key.size()) {
            case 1:
                if (isWord(key, "x")) return x;
                if (isWord(key, "y")) return y;
                break;
            case 2: if (isWord(key, "id")) return id; break;
            case 3: if (isWord(key, "cat")) return cat; break;
            case 4:
                if (isWord(key, "func")) return func;
                if (isWord(key, "type")) return type;
                if (isWord(key, "name")) return name;
                if (isWord(key, "next")) return next;
                break;
            case 5:
                if (isWord(key, "value")) return value;
                if (isWord(key, "label")) return label;
                if (isWord(key, "width")) return width;
                break;
            case 6:
                if (isWord(key, "values")) return values;
                if (isWord(key, "hidden")) return hidden;
                if (isWord(key, "marked")) return marked;
                if (isWord(key, "locked")) return locked;
                if (isWord(key, "height")) return height;
                break;
            case 9: if (isWord(key, "labelText")) return labelText; break;
            case 10: if (isWord(key, "containers")) return containers; break;
            case 15:
                if (isWord(key, "containerLabels")) return containerLabels;
                if (isWord(key, "hiddenInSandbox")) return hiddenInSandbox;
                break;
            default: break;
        }
        m_ignored = nullptr;
        return m_ignored;
    }
};

Block* readBlockChain(const Json& json, Sprite* sprite, int depth);
Label* readSocketRecord(const Json& json, int depth);
Label* readSocketFields(const Json& json, const RecordFields& f, int depth);

// The sockets of a "values" array, into a label that has none yet.
void readSockets(Label* label, const Json& values, int depth) {
    label->setNumContainers(static_cast<int>(values.Size()));
    for (rapidjson::SizeType i = 0; i < values.Size(); ++i) {
        label->setSocketAt(static_cast<int>(i), readSocketRecord(values[i], depth + 1));
    }
}

// One block record without the blocks after it; `depth` counts the
// containers and sockets it sits in. `f` are the record's fields.
Block* readBlockFields(const Json& json, const RecordFields& f, Sprite* sprite, int depth) {
    std::string_view func;
    if (!RecordFields::text(f.func, func)) return nullptr;
    if (depth > MAX_BLOCK_NESTING) {
        engine::log("blocks nested deeper than %d are left out", MAX_BLOCK_NESTING);
        return nullptr;
    }
    // A record with "values" gives the block its label, so the template's
    // label is not made only to be dropped.
    const Json* values = RecordFields::ofType(f.values, rapidjson::kArrayType);
    bool templateLabel = values == nullptr;
    Block* block = nullptr;
    if (func == "registerFunction" || func == "blockControlCall" || func == "blockControlCallLibrary") {
        block = Block::createForStep(findStepByFunc(f.func->GetString()), templateLabel);
        block->setName(RecordFields::textOr(f.name, ""));
        block->setCustomLabel(RecordFields::textOr(f.label, ""));
    } else if (func == "blockControlScriptVar") {
        block = Block::createForStep(findStepByFunc(f.func->GetString()), templateLabel);
        block->setCustomLabel(RecordFields::textOr(f.label, ""));
    } else if (func.size() >= 5 && std::memcmp(func.data(), "value", 5) == 0) {
        return readSocketFields(json, f, depth);
    } else if (const StepInfo* row = lookupStepByName(func)) {
        block = Block::createForStep(row, templateLabel);
    } else {
        // A block of a newer editor: kept (so that writing the project back
        // loses nothing) but without a step, so running it does nothing.
        std::string name(func);
        noteUnknown(name);
        block = Block::create();
        Serialize::setUnknownStepName(block, name);
        if (f.name && f.name->IsString()) block->setName(f.name->GetString());
    }
    if (!block) return nullptr;

    if (RecordFields::isTrue(f.hidden)) block->setUiHidden(true);
    if (RecordFields::isTrue(f.marked)) block->setUiMarked(true);
    if (RecordFields::isTrue(f.locked)) block->setUiLocked(true);
    if (f.cat && f.cat->IsString()) block->setCategoryOverride(RecordFields::textOr(f.cat, ""));
    if (f.id && f.id->IsInt()) block->setWebId(f.id->GetInt());
    if (func == "blockComment") {
        if (f.height && f.height->IsInt()) block->setHeight(f.height->GetInt());
        if (f.width && f.width->IsInt()) block->setWidth(f.width->GetInt());
    }
    if (values) {
        Label* label = Label::create();
        readSockets(label, *values, depth);
        block->setLabel(label);
    }
    if (const Json* containers = RecordFields::ofType(f.containers, rapidjson::kArrayType)) {
        int count = static_cast<int>(containers->Size());
        if (func == "blockControlIfElse" && count < 2) count = 2;
        block->setNumContainers(count);
        for (rapidjson::SizeType i = 0; i < containers->Size(); ++i) {
            if ((*containers)[i].IsObject()) {
                block->setContainerAt(static_cast<int>(i), readBlockChain((*containers)[i], sprite, depth + 1));
            }
        }
    }
    if (const Json* labels = RecordFields::ofType(f.containerLabels, rapidjson::kArrayType)) {
        block->setNumContainerLabels(static_cast<int>(labels->Size()));
        for (rapidjson::SizeType i = 0; i < labels->Size(); ++i) {
            if ((*labels)[i].IsObject()) {
                block->setContainerLabelAt(static_cast<int>(i), readSocketRecord((*labels)[i], depth + 1));
            }
        }
    }
    if (func == "blockControlIfElse" && block->getNumContainerLabels() == 0) {
        Label* elseLabel = Label::create("nop", "wrapper", "else {button:add}");
        elseLabel->setNumSockets(0);
        block->addContainerLabel(elseLabel);
    }
    if (f.label && f.label->IsString()) block->setCustomLabel(RecordFields::textOr(f.label, ""));
    return block;
}

// A block record and the blocks linked after it through "next", read in a
// loop so that a long script needs no deep recursion.
Block* readBlockChain(const Json& json, Sprite* sprite, int depth) {
    if (!json.IsObject()) return nullptr;
    RecordFields fields(json);
    Block* first = readBlockFields(json, fields, sprite, depth);
    Block* last = first;
    while (last && last->getBlockType() == Block::BLOCK_TYPE_BLOCK) {
        const Json* next = RecordFields::ofType(fields.next, rapidjson::kObjectType);
        if (!next) break;
        fields = RecordFields(*next);
        Block* block = readBlockFields(*next, fields, sprite, depth);
        if (!block) break;
        last->setNext(block);
        last = block;
    }
    return first;
}

Label* readSocketRecord(const Json& json, int depth) {
    if (!json.IsObject() || depth > MAX_BLOCK_NESTING) return Label::create(BlockValue::createString(""));
    return readSocketFields(json, RecordFields(json), depth);
}

Label* readSocketFields(const Json& json, const RecordFields& f, int depth) {
    if (depth > MAX_BLOCK_NESTING) return Label::create(BlockValue::createString(""));
    (void)json;
    std::string_view type;
    RecordFields::text(f.type, type);
    std::string_view func;
    bool hasFunc = RecordFields::text(f.func, func);
    if (type != "wrapper" && !hasFunc) {
        return Label::create(f.value ? Serialize::makeBlockValue(*f.value) : BlockValue::createString(""));
    }
    Label* label = nullptr;
    std::string_view labelText;
    bool hasLabelText = RecordFields::text(f.labelText, labelText);
    const Json* values = RecordFields::ofType(f.values, rapidjson::kArrayType);
    const StepInfo* row = hasFunc ? lookupStepByName(func) : nullptr;
    if (hasFunc && !row) {
        std::string name(func);
        noteUnknown(name);
        label = Label::create();
        Serialize::setUnknownStepName(label, name);
        if (hasLabelText) {
            label->getAttrs()->setObject(engine::String::create(std::string(labelText)),
                                         Serialize::UNKNOWN_LABEL_TEXT_ATTR);
        }
    } else if (hasLabelText) {
        label = Label::create(std::string(func).c_str(), std::string(type).c_str(), std::string(labelText).c_str());
    } else {
        // With "values" the record gives the sockets, so the template's are
        // not made only to be dropped.
        label = hasFunc ? Label::createReporter(row, values == nullptr) : Label::create();
    }
    if (!label) return Label::create(BlockValue::createString(""));
    if (func == "valueControlCall" || func == "valueControlCallLibrary") {
        if (f.label && f.label->IsString()) label->setCustomLabel(RecordFields::textOr(f.label, ""));
    }
    if (f.name && f.name->IsString()) label->setName(RecordFields::textOr(f.name, ""));
    if (values) readSockets(label, *values, depth);
    if (f.id && f.id->IsInt()) label->setWebId(f.id->GetInt());
    if (RecordFields::isTrue(f.hidden)) label->setUiHidden(true);
    if (RecordFields::isTrue(f.marked)) label->setUiMarked(true);
    if (RecordFields::isTrue(f.locked)) label->setUiLocked(true);
    return label;
}

// The document's own events, passed on while the nesting stays within
// LIMIT; deeper, it stops the parse.
class ShallowDocumentHandler {
public:
    static constexpr int LIMIT = 1024;
    explicit ShallowDocumentHandler(rapidjson::Document& document) : m_document(document) {}
    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
    bool StartObject() { return ++m_depth <= LIMIT && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --m_depth; return m_document.EndObject(n); }
    bool StartArray() { return ++m_depth <= LIMIT && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --m_depth; return m_document.EndArray(n); }

private:
    rapidjson::Document& m_document;
    int m_depth = 0;
};

// Parses a JSON text into the document. The recursive reader is the faster
// one, but its depth is the stack's: it is used while the nesting stays
// within the handler's limit, parsing the text in place in `buffer` (which
// the document's texts then point into: it must outlive the document).
// A deeper text, or one with an error, is parsed again from `text` by the
// iterative reader, whose document and error are the answer, so either way
// the result is the iterative reader's.
//
// `take` may be the text itself, owned by the caller and no longer needed
// after the parse: a text without escapes is then moved into the buffer,
// not copied. In such a text the in-place reader changes nothing but the
// closing quotes, which become NULs (the text has none of its own), so a
// failed parse can turn them back and hand the text back unchanged.
void parseJson(const std::string& text, std::string& buffer, rapidjson::Document& document,
               std::string* take = nullptr) {
    // The in-place reader reads up to a NUL: a text with one inside goes the
    // iterative way only.
    if (std::memchr(text.data(), 0, text.size()) == nullptr) {
        bool moved = take == &text && std::memchr(text.data(), '\\', text.size()) == nullptr;
        if (moved) {
            buffer.swap(*take);
        } else {
            buffer = text;
        }
        struct Shallow {
            std::string& buffer;
            bool parsed = false;
            bool operator()(rapidjson::Document& target) {
                ShallowDocumentHandler handler(target);
                PlainScanStream in(&buffer[0]);
                rapidjson::Reader reader;
                parsed = !reader.Parse<rapidjson::kParseInsituFlag>(in, handler).IsError();
                return parsed;
            }
        } shallow{buffer};
        rapidjson::Document fast;
        fast.Populate(shallow);
        if (shallow.parsed) {
            document.Swap(fast);
            return;
        }
        if (moved) {
            std::replace(buffer.begin(), buffer.end(), '\0', '"');
            buffer.swap(*take);
        }
        buffer.clear();
        buffer.shrink_to_fit();
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
}

// Parses the text and checks that it is a project document.
bool parseProjectDocument(const std::string& text, std::string& buffer, rapidjson::Document& document,
                          std::string* error, std::string* take = nullptr) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return fail("empty document");
    parseJson(text, buffer, document, take);
    if (document.HasParseError()) {
        return fail(std::string("not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                    " at byte " + std::to_string(document.GetErrorOffset()) + ")");
    }
    if (!document.IsObject()) return fail("not a project (the document is not a JSON object)");
    if (objectMember(document, "project")) return true;
    for (const char* key : PROJECT_KEYS) {
        if (document.HasMember(key)) return true;
    }
    return fail("not a project (no project, projectName, background or sprites)");
}

}  // namespace

bool Serialize::checkDocument(const std::string& text, std::string* error) {
    std::string buffer;
    rapidjson::Document document;
    return parseProjectDocument(text, buffer, document, error);
}

bool Serialize::deserialize(const std::string& text, std::string* error) {
    return deserializeText(text, nullptr, error);
}

bool Serialize::deserialize(std::string&& text, std::string* error) {
    std::string owned = std::move(text);
    return deserializeText(owned, &owned, error);
}

bool Serialize::deserializeText(const std::string& text, std::string* dropAfterParse, std::string* error) {
    std::string buffer;  // the document's texts, so declared before it
    rapidjson::Document document;
    if (!parseProjectDocument(text, buffer, document, error, dropAfterParse)) return false;
    if (dropAfterParse) {
        dropAfterParse->clear();
        dropAfterParse->shrink_to_fit();
    }

    unknownNamesSeen().clear();
    Runtime* runtime = Runtime::sharedInstance();
    runtime->reset();
    const Json& project = projectObjectOf(document);

    // Title and first level.
    std::string title;
    if (stringMember(project, "projectName", title)) {
        runtime->setTitle(title);
        runtime->setFirstLevelName(stringOr(project, "name", "Level 1"));
    } else {
        runtime->setTitle(textOf(member(project, "name")));
        runtime->setFirstLevelName("Level 1");
    }
    runtime->setDescription(textOf(member(project, "description")));
    runtime->setInstructions(textOf(member(project, "instructions")));
    runtime->setOriginalId(stringOr(project, "originalid", ""));

    // The stage's actor and the global variables.
    Sprite* background = runtime->getBackground();
    Stage* stage = runtime->getStage();
    background->setLabel("Stage");
    static const Json EMPTY_OBJECT(rapidjson::kObjectType);
    const Json* backgroundJson = objectMember(project, "background");
    const Json& bg = backgroundJson ? *backgroundJson : EMPTY_OBJECT;
    if (const Json* v = objectMember(project, "variables")) fillDictionary(background->getVariables(), *v);
    if (const Json* v = objectMember(bg, "variables")) fillDictionary(background->getVariables(), *v);
    if (const Json* v = objectMember(project, "varDefaults")) fillDictionary(background->getVarDefaults(), *v);
    if (const Json* v = objectMember(project, "lists")) readLists(background->getLists(), *v, false);
    if (const Json* v = objectMember(bg, "lists")) readLists(background->getLists(), *v, true);

    readCanvas(bg, stage);
    if (const Json* backgrounds = arrayMember(bg, "backgrounds")) readCostumes(background, *backgrounds, true, 0);
    readTiles(project, stage);
    readCurrentCostume(background, member(bg, "currentBackground"));
    if (const Json* sounds = arrayMember(bg, "sounds")) readSounds(background, *sounds);
    if (const Json* scripts = arrayMember(bg, "scripts")) deserializeScript(background, *scripts);

    if (const Json* sprites = arrayMember(project, "sprites")) {
        // What an actor's reading made and nothing kept goes when the actor
        // is read, so the pool does not hold every block of the project
        // until the frame ends.
        engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
        for (const Json& record : sprites->GetArray()) {
            if (!record.IsObject()) continue;
            std::size_t mark = pool.mark();
            deserializeSprite(record);
            pool.releaseSince(mark);
        }
    }
    if (const Json* libs = arrayMember(project, "libs")) {
        for (const Json& name : libs->GetArray()) {
            if (name.IsString()) deserializeLibraryFromFile(name.GetString());
        }
    }
    if (const Json* physics = objectMember(project, "physics")) {
        const Json* gravity = objectMember(*physics, "gravity");
        double gx = gravity ? numberOr(*gravity, "x", 0) : 0;
        double gy = gravity ? numberOr(*gravity, "y", 0) : 0;
        DisplayPhysics::get().setGravity(gx, gy);
        if (stage) stage->setInitialGravity(gx, gy);
    }
    if (const Json* watchers = arrayMember(project, "watchers")) readWatchers(*watchers);
    if (const Json* keys = arrayMember(project, "keys")) {
        for (const Json& key : keys->GetArray()) {
            if (key.IsString()) runtime->addKeyUsed(key.GetString());
        }
    }
    readLevels(project);

    if (const Json* notes = arrayMember(document, "notes")) {
        data::Tutorial* tutorial = data::Tutorial::create();
        for (const Json& note : notes->GetArray()) {
            std::string comment;
            if (note.IsObject() && stringMember(note, "comment", comment)) {
                tutorial->addTutorialStep(data::TutorialStep::create(comment));
            }
        }
        runtime->setTutorial(tutorial);
    }
    if (objectMember(document, "metadata")) runtime->setProjectMetadata(createDeserializeMetadata(document));

    Sprite::updateHardwareDiscovery();
    runtime->cleanup();
    return true;
}

namespace {

// The members of a sprite record, found in one pass instead of one search
// per name; as with a search, the first member of a repeated name counts.
struct SpriteFields {
    const Json* label = nullptr;
    const Json* scale = nullptr;
    const Json* x = nullptr;
    const Json* y = nullptr;
    const Json* rotation = nullptr;
    const Json* rotateLock = nullptr;
    const Json* draggable = nullptr;
    const Json* isHidden = nullptr;
    const Json* volume = nullptr;
    const Json* zIndex = nullptr;
    const Json* skeletonType = nullptr;
    const Json* skeletonParts = nullptr;
    const Json* variables = nullptr;
    const Json* classname = nullptr;
    const Json* physics = nullptr;
    const Json* costumes = nullptr;
    const Json* currentCostume = nullptr;
    const Json* sounds = nullptr;
    const Json* varDefaults = nullptr;
    const Json* lists = nullptr;
    const Json* scripts = nullptr;

    explicit SpriteFields(const Json& record) {
        if (!record.IsObject()) return;
        for (auto it = record.MemberBegin(); it != record.MemberEnd(); ++it) {
            const Json** slot = slotFor(std::string_view(it->name.GetString(), it->name.GetStringLength()));
            if (slot && !*slot) *slot = &it->value;
        }
    }

private:
    const Json** slotFor(std::string_view key) {
        if (isWord(key, "label")) return &label;
        if (isWord(key, "scale")) return &scale;
        if (isWord(key, "x")) return &x;
        if (isWord(key, "y")) return &y;
        if (isWord(key, "rotation")) return &rotation;
        if (isWord(key, "rotateLock")) return &rotateLock;
        if (isWord(key, "draggable")) return &draggable;
        if (isWord(key, "isHidden")) return &isHidden;
        if (isWord(key, "volume")) return &volume;
        if (isWord(key, "zIndex")) return &zIndex;
        if (isWord(key, "skeletonType")) return &skeletonType;
        if (isWord(key, "skeletonParts")) return &skeletonParts;
        if (isWord(key, "variables")) return &variables;
        if (isWord(key, "classname")) return &classname;
        if (isWord(key, "physics")) return &physics;
        if (isWord(key, "costumes")) return &costumes;
        if (isWord(key, "currentCostume")) return &currentCostume;
        if (isWord(key, "sounds")) return &sounds;
        if (isWord(key, "varDefaults")) return &varDefaults;
        if (isWord(key, "lists")) return &lists;
        if (isWord(key, "scripts")) return &scripts;
        return nullptr;
    }
};

}  // namespace

Sprite* Serialize::deserializeSprite(const Json& json) {
    SpriteFields f(json);
    SpriteRecord properties;
    properties.label = textOf(f.label);
    properties.scale = numberOf(f.scale, 0);
    properties.x = numberOf(f.x, 0);
    properties.y = numberOf(f.y, 0);
    properties.rotation = numberOf(f.rotation, 0);
    properties.rotateLock = intOf(f.rotateLock, 0);
    properties.draggable = f.draggable && f.draggable->IsTrue();
    properties.isHidden = f.isHidden && f.isHidden->IsTrue();
    properties.volume = intOf(f.volume, Sprite::DEFAULT_VOLUME);
    properties.hasZIndex = f.zIndex != nullptr;
    properties.zIndex = intOf(f.zIndex, 0);
    bool skeleton = f.skeletonType && f.skeletonParts;
    if (skeleton) {
        properties.skeletonType = textOf(f.skeletonType);
        engine::Dictionary* parts = engine::Dictionary::create();
        if (f.skeletonParts->IsObject()) {
            for (auto it = f.skeletonParts->MemberBegin(); it != f.skeletonParts->MemberEnd(); ++it) {
                parts->setObject(engine::String::create(textOf(&it->value)), it->name.GetString());
            }
        }
        properties.skeletonParts = parts;
    }

    Sprite* sprite = Sprite::createSprite(properties);
    if (!sprite) return nullptr;
    if (const Json* v = RecordFields::ofType(f.variables, rapidjson::kObjectType)) {
        fillDictionary(sprite->getVariables(), *v);
    }
    Sprite::registerSprite(sprite);
    if (f.classname && f.classname->IsString()) {
        sprite->setClassname(std::string(f.classname->GetString(), f.classname->GetStringLength()));
    }
    if (const Json* physics = f.physics) {
        if (SpriteObj* obj = sprite->getSpriteObj()) {
            PhysicsProperties p = obj->getPhysicsProperties();
            p.isStatic = getBoolean(*physics, "isStatic");
            const Json* active = member(*physics, "isActive");
            p.isActive = !active || !active->IsBool() || active->IsTrue();
            p.geometry = stringOr(*physics, "geometry", "circular");
            p.density = numberOr(*physics, "density", 1.0);
            p.friction = numberOr(*physics, "friction", 0.5);
            p.restitution = numberOr(*physics, "restitution", 0.2);
            obj->setPhysicsProperties(p);
            DisplayPhysics::get().bodyRebuild(obj);
        }
    }
    if (const Json* costumes = RecordFields::ofType(f.costumes, rapidjson::kArrayType)) {
        readCostumes(sprite, *costumes, false, skeleton ? 1 : 0);
    }
    readCurrentCostume(sprite, f.currentCostume);
    if (const Json* sounds = RecordFields::ofType(f.sounds, rapidjson::kArrayType)) readSounds(sprite, *sounds);
    if (const Json* v = RecordFields::ofType(f.varDefaults, rapidjson::kObjectType)) {
        fillDictionary(sprite->getVarDefaults(), *v);
    }
    if (const Json* v = RecordFields::ofType(f.lists, rapidjson::kObjectType)) readLists(sprite->getLists(), *v, false);
    if (const Json* scripts = RecordFields::ofType(f.scripts, rapidjson::kArrayType)) deserializeScript(sprite, *scripts);
    return sprite;
}

Sprite* Serialize::deserializeSpriteCode(const Json& json) {
    Sprite* library = Sprite::addSpriteLibrary(stringOr(json, "label", ""));
    if (!library) return nullptr;
    if (const Json* v = objectMember(json, "variables")) fillDictionary(library->getVariables(), *v);
    if (const Json* v = objectMember(json, "varDefaults")) fillDictionary(library->getVarDefaults(), *v);
    if (const Json* v = objectMember(json, "lists")) readLists(library->getLists(), *v, false);
    if (const Json* scripts = arrayMember(json, "scripts")) deserializeScript(library, *scripts);
    return library;
}

Sprite* Serialize::deserializeLibraryFromFile(const std::string& name) {
    // A library name is a file name inside the lib folder, never a path.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        engine::log("library not loaded, not a plain name: %s", name.c_str());
        return nullptr;
    }
    std::string path = Runtime::sharedInstance()->getProjectPath() + "/lib/" + name + ".json";
    std::string text;
    std::string why;
    if (!engine::FileUtils::instance().getFileData(path, text, &why) || text.empty()) {
        if (why.empty() || why == "missing") {
            engine::log("library not found: %s", path.c_str());
        } else {
            engine::log("library not loaded, %s: %s", why.c_str(), path.c_str());
        }
        return nullptr;
    }
    Utils::decryptJson(text);
    std::string buffer;
    rapidjson::Document document;
    parseJson(text, buffer, document);
    if (document.HasParseError() || !document.IsObject()) {
        engine::log("library not loaded, not a JSON object: %s", path.c_str());
        return nullptr;
    }
    Sprite* library = deserializeSpriteCode(document);
    if (library) library->setLibraryName(name);
    return library;
}

void Serialize::deserializeScript(Sprite* sprite, const Json& array) {
    if (!sprite || !array.IsArray()) return;
    for (const Json& record : array.GetArray()) {
        Block* top = deserializeScriptStep(record, sprite);
        if (!top) continue;
        RecordFields f(record);
        if (f.x && f.x->IsNumber()) top->setUiX(clampedInt(f.x->GetDouble()));
        if (f.y && f.y->IsNumber()) top->setUiY(clampedInt(f.y->GetDouble()));
        if (RecordFields::isTrue(f.hidden) || RecordFields::isTrue(f.hiddenInSandbox)) top->setUiHidden(true);
        if (RecordFields::isTrue(f.marked)) {
            top->setUiMarked(true);
            top->setNext(nullptr);
        }
        if (RecordFields::isTrue(f.locked)) top->setUiLocked(true);
        sprite->getScripts()->addObject(top);
        if (top->isHat()) {
            Script* script = Script::create(sprite, top);
            script->invokeStep();
        }
    }
}

Block* Serialize::deserializeScriptStep(const Json& json, Sprite* sprite) { return readBlockChain(json, sprite, 0); }

Label* Serialize::deserializeScriptSocket(const Json& json) { return readSocketRecord(json, 0); }

ProjectMetadata* Serialize::createDeserializeMetadata(const Json& document) {
    ProjectMetadata* metadata = ProjectMetadata::create();
    const Json* json = objectMember(document, "metadata");
    if (!json) return metadata;
    metadata->setDifficulty(stringOr(*json, "difficulty", ""));
    metadata->setDerivedFrom(stringOr(*json, "derivedFrom", ""));
    metadata->setPublishedUsing(stringOr(*json, "publishedUsing", ""));
    if (const Json* tags = arrayMember(*json, "tags")) {
        for (const Json& tag : tags->GetArray()) {
            if (tag.IsString()) metadata->getTags().emplace_back(tag.GetString(), tag.GetStringLength());
        }
    }
    return metadata;
}

}  // namespace runtime
