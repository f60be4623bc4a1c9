#pragma once
// Reads a project folder's documents into the runtime and writes the model
// back. Stateless: every call builds and drops its own JSON document.
//
// Only RapidJSON's forward declarations are seen here; the documents
// themselves live in the .cpp files.

#include <rapidjson/fwd.h>

#include <string>

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

namespace runtime {

class Block;
class BlockValue;
class Label;
class ProjectMetadata;
class Sprite;

using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

class Serialize {
public:
    static constexpr int FILE_VERSION = 2;
    // The document of a project folder and of a level folder.
    static constexpr const char* INDEX_FILE = "index.json";

    // ---- reading ----

    // Reads one project or level document (plain JSON text) into the
    // runtime, which is reset first. A text that is not JSON or not a
    // project is refused before anything is touched: false, with the reason
    // in `error` (one line), and the runtime as it was.
    static bool deserialize(const std::string& text, std::string* error = nullptr);
    // The same for a text the caller gives up: it is dropped once parsed, so
    // that it is not held while the project is built.
    static bool deserialize(std::string&& text, std::string* error = nullptr);
    // The same checks as deserialize, without loading anything.
    static bool checkDocument(const std::string& text, std::string* error);

    static Sprite* deserializeSprite(const rapidjson::Value& json);
    static Sprite* deserializeSpriteCode(const rapidjson::Value& json);
    // P + "/lib/" + name + ".json", deciphered when needed; none when it
    // cannot be read.
    static Sprite* deserializeLibraryFromFile(const std::string& name);
    static void deserializeScript(Sprite* sprite, const rapidjson::Value& array);
    static Block* deserializeScriptStep(const rapidjson::Value& json, Sprite* sprite);
    static Label* deserializeScriptSocket(const rapidjson::Value& json);

    static BlockValue* makeBlockValue(const rapidjson::Value& json);
    static void fillDictionary(engine::Dictionary* dictionary, const rapidjson::Value& json);
    static void fillArray(engine::Array* array, const rapidjson::Value& json);
    // True only when the member exists and is the JSON value true.
    static bool getBoolean(const rapidjson::Value& json, const char* key);
    static ProjectMetadata* createDeserializeMetadata(const rapidjson::Value& document);

    // ---- writing ----

    // Writes the whole runtime as a project document. The file is replaced
    // only when the whole text was written; false (with the reason) otherwise.
    static bool serialize(const std::string& path, std::string* error = nullptr);
    // The document text serialize writes.
    static std::string serializeToString();
    // The library document of one library sprite.
    static std::string serializeSpriteCodeToString(Sprite* sprite);
    // A document as compact JSON text. JSON has no infinities or NaN: a
    // number that became one is written as null (read back as absent), so
    // the text is never cut short.
    static std::string toCompactText(const rapidjson::Value& document);

    static void serializeProject(rapidjson::Value& out, JsonAllocator& allocator);
    static void serializeSprite(Sprite* sprite, rapidjson::Value& out, JsonAllocator& allocator);
    static void serializeSpriteCode(Sprite* sprite, rapidjson::Value& out, JsonAllocator& allocator);
    static void serializeScripts(Sprite* sprite, rapidjson::Value& out, JsonAllocator& allocator);
    static void genScriptObj(Sprite* sprite, Block* block, rapidjson::Value& out, JsonAllocator& allocator);
    static void genValueObj(Sprite* sprite, Label* socket, rapidjson::Value& out, JsonAllocator& allocator);
    static void serializeTutorial(rapidjson::Value& out, JsonAllocator& allocator);
    static void serializeProjectMetadata(rapidjson::Value& out, JsonAllocator& allocator);

    // A value by the JSON mapping: integers and doubles stay told apart.
    static void getFromBlockValue(BlockValue* value, rapidjson::Value& out, JsonAllocator& allocator);
    // A table of values (name → value) as a JSON object in key order.
    static void getFromDictionary(engine::Dictionary* dictionary, rapidjson::Value& out, JsonAllocator& allocator);

    // A block whose step name the table does not know (from a newer editor)
    // keeps that name, and a reporter its label text, among its attributes,
    // so that writing the project back loses nothing.
    static constexpr const char* UNKNOWN_STEP_ATTR = "func";
    static constexpr const char* UNKNOWN_LABEL_TEXT_ATTR = "labelText";
    static void setUnknownStepName(Block* block, const std::string& name);
    // The kept name, or the empty text for a block of a known step.
    static std::string getUnknownStepName(Block* block);

    // Label texts of function definitions and calls.
    static std::string serializeParameterListForLabel(Block* block);
    static std::string serializeCallerParameterListForLabel(Sprite* sprite, Block* block);
    static std::string serializeParameterForLabel(Label* label);
    static std::string serializeCallerParameterForLabel(Label* label);

private:
    // Reads the text; `dropAfterParse`, when given, is emptied once the text
    // is parsed.
    static bool deserializeText(const std::string& text, std::string* dropAfterParse, std::string* error);
};

}  // namespace runtime
