// Writing the runtime's model back as a project document.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "data/Tutorial.h"
#include "engine/Boxed.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"
#include "runtime/Sound.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"

namespace runtime {

namespace {

using Json = rapidjson::Value;

// Passing the allocator makes rapidjson copy the characters, so the argument may be a temporary.
// The explicit size keeps zero bytes inside the string.
Json text(const std::string& s, JsonAllocator& a) {
    return Json(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// Copies the key as well and moves the value in. AddMember does not look for an existing key, so a
// caller must add each key once per object or the text will hold it twice.
void add(Json& object, const char* key, Json value, JsonAllocator& a) {
    object.AddMember(Json(key, a), value, a);
}

void addText(Json& object, const char* key, const std::string& s, JsonAllocator& a) { add(object, key, text(s, a), a); }

// A missing row and a row without a name both give the empty string, so callers can compare the
// result with step names without a null check.
std::string stepNameOf(Block* block) {
    const StepInfo* row = block->getStepInfo();
    return row && row->stepName ? row->stepName : "";
}

// The step name written for a block: its row's, or the one a block of a
// newer editor came with.
std::string funcOf(Block* block) {
    std::string name = stepNameOf(block);
    return name.empty() ? Serialize::getUnknownStepName(block) : name;
}

// Tells a nested label from a literal; false for null. Literals are read through getValue(),
// nested labels through their own sockets.
bool isNested(Label* socket) { return socket && socket->getBlockType() == Block::BLOCK_TYPE_LABEL; }

// Sockets a label template declares ({varargs} and pictures make none).
int countTemplateSockets(const std::string& labelText) {
    // For "say {string:text} {image:icon}" the first brace gives the kind "string" and counts, the
    // second gives "image" and does not, so the result is 1.
    int count = 0;
    for (size_t i = labelText.find('{'); i != std::string::npos; i = labelText.find('{', i + 1)) {
        size_t end = labelText.find_first_of(":}", i + 1);
        // The kind ends at a colon or closing brace, whichever comes first. With neither, the rest
        // of the text is taken as the kind.
        std::string kind = labelText.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        if (kind != "varargs" && kind != "image") ++count;
    }
    return count;
}

// Serves sprites and the background alike. The order must stay that of the sprite, because the
// current costume is saved as a position in this list.
void costumeRecords(Sprite* sprite, Json& out, JsonAllocator& a) {
    out.SetArray();
    for (int i = 0; i < sprite->getNumCostumes(); ++i) {
        Costume* costume = sprite->getCostume(i);
        Json record(rapidjson::kObjectType);
        addText(record, "name", costume->getName(), a);
        addText(record, "img", costume->getUrl(), a);
        add(record, "cx", Json(costume->getCx()), a);
        add(record, "cy", Json(costume->getCy()), a);
        out.PushBack(record, a);
    }
}

// Saves the name as the project writes it, not the path the sound was resolved to, so the document
// does not depend on where the project lies.
void soundRecords(Sprite* sprite, Json& out, JsonAllocator& a) {
    out.SetArray();
    for (int i = 0; i < sprite->getNumSounds(); ++i) {
        Sound* sound = sprite->getSound(i);
        Json record(rapidjson::kObjectType);
        addText(record, "name", sound->getName(), a);
        addText(record, "sound", sound->getUrl(), a);
        out.PushBack(record, a);
    }
}

// Adds to an object the caller has already set up, unlike the two functions above, which reset
// their output to an array.
void codeTables(Sprite* sprite, Json& out, JsonAllocator& a) {
    Json variables;
    Json defaults;
    Json lists;
    Serialize::getFromDictionary(sprite->getVariables(), variables, a);
    Serialize::getFromDictionary(sprite->getVarDefaults(), defaults, a);
    Serialize::getFromDictionary(sprite->getLists(), lists, a);
    add(out, "variables", std::move(variables), a);
    add(out, "varDefaults", std::move(defaults), a);
    add(out, "lists", std::move(lists), a);
}

// The plain writer stops at the first infinity or NaN, leaving a cut text.
class FiniteWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Writer::Writer;
    // Null keeps the text valid and lets writing go on. Nothing here is virtual: Accept is a
    // template on the writer's type, so this version is used only when the writer is passed as a
    // FiniteWriter.
    bool Double(double d) { return std::isfinite(d) ? Writer::Double(d) : Writer::Null(); }
};

}  // namespace

// Keeps the name in the block's attributes, where getUnknownStepName() finds it when the block is
// written back.
void Serialize::setUnknownStepName(Block* block, const std::string& name) {
    if (block) block->getAttrs()->setObject(engine::String::create(name), UNKNOWN_STEP_ATTR);
}

std::string Serialize::getUnknownStepName(Block* block) {
    // A step name in the block's row wins, so a name kept in the attributes is ignored for a known
    // step.
    if (!block || block->getStepInfo()->stepName) return "";
    auto* name = dynamic_cast<engine::String*>(block->getAttrs()->objectForKey(UNKNOWN_STEP_ATTR));
    return name ? name->getString() : "";
}

// The leading space lets the result be appended straight to a name or to an earlier placeholder. A
// null label gives " {param:}".
std::string Serialize::serializeParameterForLabel(Label* label) {
    return " {param:" + (label ? label->getName() : std::string()) + "}";
}

// The same form for a place where the function is called, with "string" instead of "param" as the
// kind.
std::string Serialize::serializeCallerParameterForLabel(Label* label) {
    return " {string:" + (label ? label->getName() : std::string()) + "}";
}

// Builds a label only for a function definition; other blocks return their custom label and null
// gives an empty string. A definition "jump" with nested sockets "height" and "speed" becomes
// "jump {param:height} {param:speed}".
std::string Serialize::serializeParameterListForLabel(Block* block) {
    if (!block || block->getBlockType() != Block::BLOCK_TYPE_BLOCK || stepNameOf(block) != "registerFunction") {
        return block ? block->getCustomLabel() : "";
    }
    std::string label = block->getName();
    if (Label* sockets = block->getLabel()) {
        for (int i = 0; i < sockets->getNumSockets(); ++i) {
            Label* socket = sockets->getSocketAt(i);
            if (isNested(socket)) label += serializeParameterForLabel(socket);
        }
    }
    return label;
}

// Prefers the definition, so a call is saved with the function's present name and parameters
// rather than those stored in the call. When no definition is found, the call's own label is used,
// extended to cover its arguments.
std::string Serialize::serializeCallerParameterListForLabel(Sprite* sprite, Block* block) {
    if (!block) return "";
    const std::string step = stepNameOf(block);
    bool library = step == "blockControlCallLibrary" || step == "valueControlCallLibrary";
    Block* definition = nullptr;
    if (library) {
        const std::string& name = block->getName();
        // A library call is named by library and function: "math::add" looks up "add" in the
        // library "math". Without the separator no definition is sought.
        size_t sep = name.find("::");
        if (sep != std::string::npos) {
            Sprite* lib = Runtime::sharedInstance()->getLibraryByName(name.substr(0, sep).c_str());
            if (lib) definition = lib->findFunction(name.substr(sep + 2));
        }
    } else if (sprite) {
        definition = sprite->findFunction(block->getName());
    }
    if (definition) {
        std::string label = definition->getName();
        if (library) {
            size_t sep = label.find("::");
            // Drops the library prefix only when the name holds a single separator: "math::add"
            // becomes "add", while "a::b::c" stays whole.
            if (sep != std::string::npos && label.find("::", sep + 2) == std::string::npos) label = label.substr(sep + 2);
        }
        if (Label* sockets = definition->getLabel()) {
            for (int i = 0; i < sockets->getNumSockets(); ++i) {
                Label* socket = sockets->getSocketAt(i);
                if (isNested(socket)) label += serializeCallerParameterForLabel(socket);
            }
        }
        return label;
    }
    std::string label = block->getCustomLabel();
    // A statement block keeps its arguments on its label, while a value call is itself the label.
    // The cast relies on callers passing one of these two, never a loose literal.
    Label* args = block->getBlockType() == Block::BLOCK_TYPE_BLOCK ? block->getLabel() : static_cast<Label*>(block);
    int arguments = args ? args->getNumSockets() : 0;
    int declared = countTemplateSockets(label);
    // Gives each argument a placeholder. A label "add {number:a}" with three sockets declares 1,
    // so the loop runs for 1 and 2 and appends " {string:p1}" twice. A label that already declares
    // enough is left alone.
    if (declared < arguments) {
        if (label.empty()) label = block->getName();
        for (int i = declared; i < arguments; ++i) label += " {string:p1}";
    }
    return label;
}

// Writes one socket: an empty object for null, a type and value for a literal, or a "wrapper" for
// a nested label, whose own sockets are written by recursion.
void Serialize::genValueObj(Sprite* sprite, Label* socket, Json& out, JsonAllocator& a) {
    out.SetObject();
    if (!socket) return;
    if (!isNested(socket)) {
        BlockValue* value = socket->getValue();
        // A socket without a value goes through the same switch as the nil value, so it still gets
        // a type and a value.
        if (!value) value = BlockValue::getNil();
        switch (value->getType()) {
            // Integers and doubles share one type name in the document; getFromBlockValue() fills
            // in the number itself.
            case BlockValue::TYPE_INTEGER:
            case BlockValue::TYPE_DOUBLE: {
                addText(out, "type", "number", a);
                Json number;
                getFromBlockValue(value, number, a);
                add(out, "value", std::move(number), a);
                break;
            }
            case BlockValue::TYPE_BOOLEAN:
                addText(out, "type", "boolean", a);
                add(out, "value", Json(value->getBoolean()), a);
                break;
            // Every remaining kind of value is saved in its string form.
            default:
                addText(out, "type", "string", a);
                addText(out, "value", value->getStdString(), a);
                break;
        }
        return;
    }
    std::string func = funcOf(socket);
    addText(out, "type", "wrapper", a);
    addText(out, "func", func, a);
    if (func == "valueControlCall" || func == "valueControlCallLibrary") {
        addText(out, "name", socket->getName(), a);
        addText(out, "label", serializeCallerParameterListForLabel(sprite, socket), a);
    }
    // These four carry a name, even an empty one, and an id if they have one, but no "values"
    // member.
    if (func == "valueVar" || func == "valueList" || func == "valueParam" || func == "valueScriptVar") {
        addText(out, "name", socket->getName(), a);
        if (socket->hasWebId()) add(out, "id", Json(socket->getWebId()), a);
    } else {
        // The two call steps had their name added above; adding it again would write the key
        // twice.
        if (!socket->getName().empty() && func != "valueControlCall" && func != "valueControlCallLibrary") {
            addText(out, "name", socket->getName(), a);
        }
        Json values(rapidjson::kArrayType);
        // Null sockets are written too, as empty objects, so each argument keeps its position.
        for (int i = 0; i < socket->getNumSockets(); ++i) {
            Json value;
            genValueObj(sprite, socket->getSocketAt(i), value, a);
            values.PushBack(value, a);
        }
        add(out, "values", std::move(values), a);
    }
    std::string labelText = socket->getLabelText();
    // When the label has no text of its own and its step is unknown here, the text kept in its
    // attributes is written, so saving does not lose it.
    if (labelText.empty() && !socket->getStepInfo()->stepName) {
        if (auto* kept = dynamic_cast<engine::String*>(socket->getAttrs()->objectForKey(UNKNOWN_LABEL_TEXT_ATTR))) {
            labelText = kept->getString();
        }
    }
    if (!labelText.empty()) addText(out, "labelText", labelText, a);
}

namespace {
// Declared ahead because the two functions call each other: genScriptObj() writes a block's fields
// through this one, which calls back for the scripts inside its containers.
void genBlockFields(Sprite* sprite, Block* block, Json& out, JsonAllocator& a);
}  // namespace

// A block and, nested under "next", the blocks after it: written in a loop so
// that a long script needs no deep recursion here.
void Serialize::genScriptObj(Sprite* sprite, Block* block, Json& out, JsonAllocator& a) {
    genBlockFields(sprite, block, out, a);
    // Points at the record written last, to which the following block is attached. Blocks A, B, C
    // become A with "next" B, which has "next" C.
    Json* slot = &out;
    for (Block* next = block->getNext(); next; next = next->getNext()) {
        Json record;
        genBlockFields(sprite, next, record, a);
        slot->AddMember("next", record, a);
        // AddMember moved the record and left the local one null, so the stored copy must be
        // looked up. The pointer stays valid because from here on only that innermost record gains
        // members.
        slot = &slot->FindMember("next")->value;
    }
}

namespace {

// Fills one block without its followers. The members differ by step in the chain below; the rest
// is common to all blocks.
void genBlockFields(Sprite* sprite, Block* block, Json& out, JsonAllocator& a) {
    using S = Serialize;
    out.SetObject();
    std::string func = funcOf(block);
    addText(out, "func", func, a);
    if (func == "registerFunction") {
        addText(out, "name", block->getName(), a);
        addText(out, "label", S::serializeParameterListForLabel(block), a);
        add(out, "hasFlap", Json(false), a);
    } else if (func == "blockControlCall" || func == "blockControlCallLibrary") {
        addText(out, "name", block->getName(), a);
        addText(out, "label", S::serializeCallerParameterListForLabel(sprite, block), a);
    } else if (func == "blockControlScriptVar") {
        if (!block->getName().empty()) addText(out, "name", block->getName(), a);
        addText(out, "label", block->getCustomLabel(), a);
    } else if (func == "blockComment") {
        add(out, "height", Json(block->getHeight(100)), a);
        add(out, "width", Json(block->getWidth(100)), a);
        addText(out, "label", block->getCustomLabel(), a);
    } else if (!block->getStepInfo()->stepName && !block->getName().empty()) {
        // Only a step unknown here reaches this line. A known step not handled above is saved
        // without its name.
        addText(out, "name", block->getName(), a);
    }
    if (!block->getCategoryOverride().empty()) addText(out, "cat", block->getCategoryOverride(), a);
    // A block without a label gets no "values" member, whereas a label without sockets gives an
    // empty array.
    if (Label* label = block->getLabel()) {
        Json values(rapidjson::kArrayType);
        for (int i = 0; i < label->getNumSockets(); ++i) {
            Json value;
            S::genValueObj(sprite, label->getSocketAt(i), value, a);
            values.PushBack(value, a);
        }
        add(out, "values", std::move(values), a);
    }
    if (block->hasWebId()) add(out, "id", Json(block->getWebId()), a);
    Json containers(rapidjson::kArrayType);
    for (int i = 0; i < block->getNumContainers(); ++i) {
        Json container;
        // Recursion goes as deep as the containers are nested, not as long as the scripts are. An
        // empty container is pushed as null, so those after it keep their index.
        if (Block* inner = block->getContainerAt(i)) S::genScriptObj(sprite, inner, container, a);
        containers.PushBack(container, a);
    }
    add(out, "containers", std::move(containers), a);
    if (block->getNumContainerLabels() > 0) {
        Json labels(rapidjson::kArrayType);
        for (int i = 0; i < block->getNumContainerLabels(); ++i) {
            Json label;
            // A missing label likewise stays null, to hold its place in the array.
            if (Label* l = block->getContainerLabelAt(i)) S::genValueObj(sprite, l, label, a);
            labels.PushBack(label, a);
        }
        add(out, "containerLabels", std::move(labels), a);
    }
    // Written only when set, like "hidden" and "marked" on a top block.
    if (block->isUiLocked()) add(out, "locked", Json(true), a);
}

}  // namespace

// Each top-level entry becomes one record: a statement block with its followers, or a loose value
// block.
void Serialize::serializeScripts(Sprite* sprite, Json& out, JsonAllocator& a) {
    out.SetArray();
    engine::Array* scripts = sprite->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) {
        Block* top = scripts->at<Block>(i);
        Json record;
        if (top->getBlockType() == Block::BLOCK_TYPE_BLOCK) {
            genScriptObj(sprite, top, record, a);
        } else if (top->getBlockType() == Block::BLOCK_TYPE_LABEL) {
            genValueObj(sprite, static_cast<Label*>(top), record, a);
        } else {
            continue;  // loose literals are not kept
        }
        // The position belongs to the whole script, so it is added to the top record only, after
        // its "next" chain is complete.
        add(record, "x", Json(top->getUiX()), a);
        add(record, "y", Json(top->getUiY()), a);
        if (top->isUiHidden()) add(record, "hidden", Json(true), a);
        if (top->isUiMarked()) add(record, "marked", Json(true), a);
        out.PushBack(record, a);
    }
}

// Writes the sprite in full: code, media, placement and physics. Without a sprite object the
// placement takes fixed defaults and "physics" is left out.
void Serialize::serializeSprite(Sprite* sprite, Json& out, JsonAllocator& a) {
    out.SetObject();
    Stage* stage = Runtime::sharedInstance()->getStage();
    addText(out, "label", sprite->getLabel(), a);
    Json scripts;
    serializeScripts(sprite, scripts, a);
    add(out, "scripts", std::move(scripts), a);
    Json costumes;
    costumeRecords(sprite, costumes, a);
    add(out, "costumes", std::move(costumes), a);
    // The runtime counts costumes from 0 and the document from 1, so the first costume is saved as
    // 1.
    add(out, "currentCostume", Json(sprite->getCurrentCostume() + 1), a);
    if (!sprite->getClassname().empty()) addText(out, "classname", sprite->getClassname(), a);
    Json sounds;
    soundRecords(sprite, sounds, a);
    add(out, "sounds", std::move(sounds), a);
    SpriteObj* obj = sprite->getSpriteObj();
    double width = stage ? stage->getWidth() : 0;
    double height = stage ? stage->getHeight() : 0;
    add(out, "scale", Json(obj ? obj->spriteGetScale() : 1.0), a);
    // The document measures from the centre of the stage with y pointing up. On a 480 by 320
    // stage, position (300, 100) is saved as x = 300 - 240 = 60 and y = 160 - 100 = 60. Without a
    // stage both halves are 0.
    add(out, "x", Json(obj ? obj->spriteGetPositionX() - width / 2 : 0.0), a);
    add(out, "y", Json(obj ? height / 2 - obj->spriteGetPositionY() : 0.0), a);
    add(out, "rotation", Json(obj ? obj->spriteGetRotation() : 0.0), a);
    add(out, "rotateLock", Json(obj ? obj->spriteGetRotateLock() : 0), a);
    add(out, "draggable", Json(sprite->isDraggable()), a);
    add(out, "isHidden", Json(!sprite->isVisible()), a);
    add(out, "volume", Json(sprite->getVolume()), a);
    add(out, "zIndex", Json(obj ? obj->spriteGetZIndex() : 0), a);
    if (obj) {
        const PhysicsProperties& p = obj->getPhysicsProperties();
        Json physics(rapidjson::kObjectType);
        add(physics, "isStatic", Json(p.isStatic), a);
        add(physics, "isActive", Json(p.isActive), a);
        addText(physics, "geometry", p.geometry, a);
        add(physics, "density", Json(p.density), a);
        add(physics, "friction", Json(p.friction), a);
        add(physics, "restitution", Json(p.restitution), a);
        add(out, "physics", std::move(physics), a);
    }
    // The skeleton type is saved only together with its parts; a sprite without a parts dictionary
    // gets neither member.
    if (engine::Dictionary* parts = sprite->getSkeletonParts()) {
        addText(out, "skeletonType", sprite->getSkeletonType(), a);
        Json partsJson(rapidjson::kObjectType);
        for (const auto& entry : *parts) {
            // An entry that is not a string keeps its key, with an empty skin name.
            auto* skin = dynamic_cast<engine::String*>(entry.second);
            add(partsJson, entry.first.c_str(), text(skin ? skin->getString() : "", a), a);
        }
        add(out, "skeletonParts", std::move(partsJson), a);
    }
    codeTables(sprite, out, a);
}

// The code alone: scripts, variables, their defaults and lists under the sprite's label, without
// media, placement or physics.
void Serialize::serializeSpriteCode(Sprite* sprite, Json& out, JsonAllocator& a) {
    out.SetObject();
    addText(out, "label", sprite->getLabel(), a);
    Json scripts;
    serializeScripts(sprite, scripts, a);
    add(out, "scripts", std::move(scripts), a);
    codeTables(sprite, out, a);
}

void Serialize::serializeTutorial(Json& out, JsonAllocator& a) {
    out.SetArray();
    data::Tutorial* tutorial = Runtime::sharedInstance()->getTutorial();
    // The array is set before this test, so a missing tutorial leaves an empty array rather than
    // null.
    if (!tutorial) return;
    for (std::size_t i = 0; i < tutorial->getNumTutorialSteps(); ++i) {
        Json step(rapidjson::kObjectType);
        addText(step, "comment", tutorial->getTutorialStep(static_cast<long>(i))->getDataEncodedAsHtml(), a);
        out.PushBack(step, a);
    }
}

void Serialize::serializeProjectMetadata(Json& out, JsonAllocator& a) {
    out.SetObject();
    ProjectMetadata* metadata = Runtime::sharedInstance()->getProjectMetadata();
    if (!metadata) return;
    addText(out, "difficulty", metadata->getDifficulty(), a);
    addText(out, "derivedFrom", metadata->getDerivedFrom(), a);
    addText(out, "publishedUsing", metadata->getPublishedUsing(), a);
    // Tags are omitted when there are none, while the three texts above are written even when
    // empty.
    if (!metadata->getTags().empty()) {
        Json tags(rapidjson::kArrayType);
        for (const std::string& tag : metadata->getTags()) tags.PushBack(text(tag, a), a);
        add(out, "tags", std::move(tags), a);
    }
}

// The background sprite must exist. The stage may be missing, and then its members are saved as
// zeros, false or "normal".
void Serialize::serializeProject(Json& out, JsonAllocator& a) {
    Runtime* runtime = Runtime::sharedInstance();
    Sprite* background = runtime->getBackground();
    Stage* stage = runtime->getStage();
    out.SetObject();
    addText(out, "projectName", runtime->getTitle(), a);
    addText(out, "name", runtime->getFirstLevelName(), a);
    addText(out, "description", runtime->getDescription(), a);
    if (!runtime->getOriginalId().empty()) addText(out, "originalid", runtime->getOriginalId(), a);

    Json bg(rapidjson::kObjectType);
    // Saves the initial canvas size, not the getWidth() and getHeight() values that sprite
    // positions are converted with.
    add(bg, "width", Json(stage ? stage->getInitialCanvasWidth() : 0.0), a);
    add(bg, "height", Json(stage ? stage->getInitialCanvasHeight() : 0.0), a);
    add(bg, "canvasExpand", Json(stage && stage->isExpandCanvas()), a);
    addText(bg, "scaleType", stage ? stage->getScaleType() : "normal", a);
    Json backgrounds;
    costumeRecords(background, backgrounds, a);
    add(bg, "backgrounds", std::move(backgrounds), a);
    add(bg, "currentBackground", Json(background->getCurrentCostume() + 1), a);
    Json sounds;
    soundRecords(background, sounds, a);
    add(bg, "sounds", std::move(sounds), a);
    Json scripts;
    serializeScripts(background, scripts, a);
    add(bg, "scripts", std::move(scripts), a);
    add(out, "background", std::move(bg), a);
    // The background's variables and lists go on the project itself, beside "background", not
    // inside it.
    codeTables(background, out, a);

    Json sprites(rapidjson::kArrayType);
    for (int i = 0; i < runtime->getSpriteCount(); ++i) {
        Sprite* sprite = runtime->getSprite(i);
        // Instantiated sprites are not saved, so the array can be shorter than getSpriteCount().
        if (!sprite || sprite->isInstantiated()) continue;
        Json record;
        serializeSprite(sprite, record, a);
        sprites.PushBack(record, a);
    }
    add(out, "sprites", std::move(sprites), a);
    Json libs(rapidjson::kArrayType);
    // Libraries are saved by name only; their code does not become part of the document.
    for (int i = 0; i < runtime->getLibraryCount(); ++i) libs.PushBack(text(runtime->getLibrary(i)->getLibraryName(), a), a);
    add(out, "libs", std::move(libs), a);
    Json gravity(rapidjson::kObjectType);
    add(gravity, "x", Json(stage ? stage->getInitialGravityX() : 0.0), a);
    add(gravity, "y", Json(stage ? stage->getInitialGravityY() : 0.0), a);
    Json physics(rapidjson::kObjectType);
    add(physics, "gravity", std::move(gravity), a);
    add(out, "physics", std::move(physics), a);
    if (runtime->getNumLevels() > 0) {
        Json levels(rapidjson::kArrayType);
        for (const LevelSummary& level : runtime->getLevelSummaries()) {
            Json record(rapidjson::kObjectType);
            addText(record, "name", level.getName(), a);
            addText(record, "screenshotid", level.getScreenshotId(), a);
            levels.PushBack(record, a);
        }
        add(out, "levels", std::move(levels), a);
        // Saved just as the runtime gives it, without the shift by one used for costumes.
        add(out, "currentLevel", Json(runtime->getCurrentLevel()), a);
    }
    // A layer with no rows or no columns leaves out all three tile members.
    if (stage && stage->getTileLayer()->getNumRows() > 0 && stage->getTileLayer()->getNumCols() > 0) {
        TileLayer* layer = stage->getTileLayer();
        Json rows(rapidjson::kArrayType);
        // One inner array per row, so a cell is found by row first and column second.
        for (const auto& row : layer->getMap()) {
            Json cells(rapidjson::kArrayType);
            for (int cell : row) cells.PushBack(Json(cell), a);
            rows.PushBack(cells, a);
        }
        add(out, "tiles", std::move(rows), a);
        add(out, "scrollBgOffset", Json(layer->getScrollBgOffset()), a);
        add(out, "tilesEnabled", Json(layer->isTilesEnabled()), a);
    }
}

std::string Serialize::serializeToString() {
    rapidjson::Document document(rapidjson::kObjectType);
    // Every value below lives in this document's allocator and must not outlive it. The returned
    // string is a separate copy.
    JsonAllocator& a = document.GetAllocator();
    Json project;
    serializeProject(project, a);
    add(document, "project", std::move(project), a);
    Runtime* runtime = Runtime::sharedInstance();
    // Tested here as well as in serializeTutorial(), so that without a tutorial the key is absent
    // instead of holding an empty array. The metadata below is treated the same way.
    if (runtime->getTutorial()) {
        Json notes;
        serializeTutorial(notes, a);
        add(document, "notes", std::move(notes), a);
    }
    if (runtime->getProjectMetadata()) {
        Json metadata;
        serializeProjectMetadata(metadata, a);
        add(document, "metadata", std::move(metadata), a);
    }
    add(document, "v", Json(FILE_VERSION), a);
    return toCompactText(document);
}

std::string Serialize::serializeSpriteCodeToString(Sprite* sprite) {
    rapidjson::Document document;
    // For a null sprite the document keeps its initial null value and the result is the text
    // "null".
    if (sprite) serializeSpriteCode(sprite, document, document.GetAllocator());
    return toCompactText(document);
}

// Returns false when any step fails and, if error is given, puts the path, the step and the
// system's reason there.
bool Serialize::serialize(const std::string& path, std::string* error) {
    std::string textOut = serializeToString();
    // Written beside the target and renamed over it, so a failed write never
    // leaves a cut-off project behind.
    std::string temporary = path + ".part";
    // The message is built before the partial file is removed, because remove() can change errno.
    auto fail = [&](const char* what) {
        if (error) *error = path + ": " + what + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    };
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail("cannot be written");
    // A short write counts as a failure. In the next two lines the call stands before "&& ok", so
    // it runs even when an earlier step failed.
    bool ok = std::fwrite(textOut.data(), 1, textOut.size(), file) == textOut.size();
    ok = (std::fflush(file) == 0) && ok;
    // fsync() sees only what the C library has handed over, so the flush must come first. Without
    // the sync, a power loss after the rename could leave the new name on incomplete data.
    ok = (fsync(fileno(file)) == 0) && ok;
    // Closed whatever happened before, and checked because closing can report a late write error.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) return fail("cannot be written");
    // Both names are in the same folder, so this is a plain rename on one file system, and readers
    // find either the old project or the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot be replaced");
    return true;
}

std::string Serialize::toCompactText(const rapidjson::Value& document) {
    rapidjson::StringBuffer buffer;
    // The writer must be a FiniteWriter, or one infinite number would cut the text short at that
    // point.
    FiniteWriter writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace runtime
