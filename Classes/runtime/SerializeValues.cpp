// The JSON ↔ value mapping of project documents: variables, list items,
// object members and literal arguments.
#include "runtime/Serialize.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "runtime/BlockValue.h"

namespace runtime {

namespace {

// Declared ahead because the two container readers and this function call one another, once per
// nesting level.
BlockValue* readValue(const rapidjson::Value& json, int depth);

// Appends to what the array already holds and clears nothing. The caller must have checked that
// json is an array. Elements are read one level deeper than json itself, and one that is too deep
// still takes its place as nil, so later indexes do not shift.
void readArray(engine::Array* array, const rapidjson::Value& json, int depth) {
    array->reserve(array->count() + json.Size());
    for (auto it = json.Begin(); it != json.End(); ++it) array->addObject(readValue(*it, depth + 1));
}

void readObject(engine::Dictionary* dictionary, const rapidjson::Value& json, int depth) {
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        // A member with an empty name is dropped together with its whole value.
        if (it->name.GetStringLength() == 0) continue;
        // The explicit length keeps names that contain a zero character whole.
        dictionary->setObject(readValue(it->value, depth + 1),
                              std::string(it->name.GetString(), it->name.GetStringLength()));
    }
}

// Values nested deeper than the values' own limit read as nil, so a hostile
// document cannot exhaust the stack.
BlockValue* readValue(const rapidjson::Value& json, int depth) {
    // The root is at depth 0, so a container at depth MAX_NESTING is still read, but everything
    // directly inside it, plain numbers and strings included, becomes nil.
    if (depth > BlockValue::MAX_NESTING) return BlockValue::getNil();
    switch (json.GetType()) {
        case rapidjson::kTrueType:
            return BlockValue::getTrue();
        case rapidjson::kFalseType:
            return BlockValue::getFalse();
        case rapidjson::kNullType:
            return BlockValue::getNil();
        case rapidjson::kStringType:
            return BlockValue::createString(std::string(json.GetString(), json.GetStringLength()));
        case rapidjson::kNumberType:
            // 5 becomes an integer, while 5.0 and 3000000000 fail IsInt and become doubles.
            if (json.IsInt()) return BlockValue::createInteger(json.GetInt());
            // Fractions, exponents and whole numbers beyond 32 bits, kept as
            // numbers as the values' own JSON reading does.
            return BlockValue::createDouble(json.GetDouble());
        case rapidjson::kArrayType: {
            BlockValue* list = BlockValue::createList(nullptr);
            readArray(list->getList(), json, depth);
            return list;
        }
        case rapidjson::kObjectType: {
            BlockValue* object = BlockValue::createObj(nullptr);
            readObject(object->peekObj(), json, depth);
            return object;
        }
    }
    return BlockValue::getNil();
}

// Writing: a container met again inside itself (a list added to itself) is
// written as null, so the text stays finite.
class ValueWriter {
public:
    explicit ValueWriter(JsonAllocator& allocator) : m_allocator(allocator) {}

    void write(BlockValue* value, rapidjson::Value& out) {
        if (!value) {
            out.SetNull();
            return;
        }
        switch (value->getType()) {
            case BlockValue::TYPE_INTEGER:
                out.SetInt(value->getInteger());
                return;
            case BlockValue::TYPE_DOUBLE: {
                double d = value->getDouble();
                // JSON has no NaN or infinity; their text form keeps what they were.
                if (std::isfinite(d)) {
                    out.SetDouble(d);
                } else {
                    out.SetString(value->getString(), m_allocator);
                }
                return;
            }
            case BlockValue::TYPE_BOOLEAN:
                out.SetBool(value->getBoolean());
                return;
            case BlockValue::TYPE_LIST:
                // A refused container leaves the switch and reaches the SetNull at the end.
                // Nothing was pushed in that case, so nothing may be popped.
                if (!enter(value->getList())) break;
                out.SetArray();
                out.Reserve(static_cast<rapidjson::SizeType>(value->getList()->count()), m_allocator);
                for (engine::Ref* item : *value->getList()) {
                    rapidjson::Value element;
                    // An item that is null or not a BlockValue casts to null and is written as
                    // null, which keeps the positions of the others.
                    write(dynamic_cast<BlockValue*>(item), element);
                    out.PushBack(element, m_allocator);
                }
                // Only containers still being written count as repeats. A list that appears twice
                // side by side is therefore written in full both times.
                m_path.pop_back();
                return;
            case BlockValue::TYPE_OBJECT:
                if (!enter(value->peekObj())) break;
                writeTable(value->peekObj(), out);
                m_path.pop_back();
                return;
            case BlockValue::TYPE_STRING: {
                const std::string& text = value->getStdString();
                // Passing the allocator copies the text, so the JSON does not depend on the value
                // staying alive.
                out.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), m_allocator);
                return;
            }
            default:
                break;
        }
        out.SetNull();
    }

    // A null dictionary gives an empty object, not null. This does no path check itself; write()
    // calls enter() first for nested objects.
    void writeTable(engine::Dictionary* dictionary, rapidjson::Value& out) {
        out.SetObject();
        if (!dictionary) return;
        for (const auto& entry : *dictionary) {
            rapidjson::Value member;
            write(dynamic_cast<BlockValue*>(entry.second), member);
            out.AddMember(rapidjson::Value(entry.first.c_str(), m_allocator), member, m_allocator);
        }
    }

private:
    // On true the container has been pushed and the caller must pop it once its contents are
    // written. On false the path is unchanged.
    bool enter(const engine::Ref* container) {
        if (!container || m_path.size() >= static_cast<size_t>(BlockValue::MAX_NESTING) ||
            std::find(m_path.begin(), m_path.end(), container) != m_path.end()) {
            return false;
        }
        m_path.push_back(container);
        return true;
    }

    JsonAllocator& m_allocator;
    // The containers now being written, outermost first; the pointers are only compared, not
    // owned.
    std::vector<const engine::Ref*> m_path;
};

}  // namespace

BlockValue* Serialize::makeBlockValue(const rapidjson::Value& json) { return readValue(json, 0); }

// Adds to the existing entries. A null dictionary or JSON of another type changes nothing.
void Serialize::fillDictionary(engine::Dictionary* dictionary, const rapidjson::Value& json) {
    if (dictionary && json.IsObject()) readObject(dictionary, json, 0);
}

void Serialize::fillArray(engine::Array* array, const rapidjson::Value& json) {
    if (array && json.IsArray()) readArray(array, json, 0);
}

// True only for a literal JSON true: a missing key, 1 or "true" all give false. The object check
// comes first because FindMember requires an object.
bool Serialize::getBoolean(const rapidjson::Value& json, const char* key) {
    if (!json.IsObject()) return false;
    auto it = json.FindMember(key);
    return it != json.MemberEnd() && it->value.IsTrue();
}

// Each call uses a new writer, so the path starts empty. The output keeps its strings and elements
// in the given allocator, which must outlive it.
void Serialize::getFromBlockValue(BlockValue* value, rapidjson::Value& out, JsonAllocator& allocator) {
    ValueWriter(allocator).write(value, out);
}

void Serialize::getFromDictionary(engine::Dictionary* dictionary, rapidjson::Value& out, JsonAllocator& allocator) {
    ValueWriter(allocator).writeTable(dictionary, out);
}

}  // namespace runtime
