// The JSON ↔ value mapping of project documents: variables, list items,
// object members and literal arguments.
#include "runtime/Serialize.h"

#include <rapidjson/document.h>

#include <cmath>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "runtime/BlockValue.h"

namespace runtime {

BlockValue* Serialize::makeBlockValue(const rapidjson::Value& json) {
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
            if (json.IsInt()) return BlockValue::createInteger(json.GetInt());
            // Whole numbers beyond 32 bits have no value kind; they read as nil.
            if (json.IsInt64() || json.IsUint64()) return BlockValue::getNil();
            return BlockValue::createDouble(json.GetDouble());
        case rapidjson::kArrayType: {
            BlockValue* list = BlockValue::createList(nullptr);
            fillArray(list->getList(), json);
            return list;
        }
        case rapidjson::kObjectType: {
            BlockValue* object = BlockValue::createObj(nullptr);
            fillDictionary(object->peekObj(), json);
            return object;
        }
    }
    return BlockValue::getNil();
}

void Serialize::fillDictionary(engine::Dictionary* dictionary, const rapidjson::Value& json) {
    if (!dictionary || !json.IsObject()) return;
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        if (it->name.GetStringLength() == 0) continue;
        dictionary->setObject(makeBlockValue(it->value),
                              std::string(it->name.GetString(), it->name.GetStringLength()));
    }
}

void Serialize::fillArray(engine::Array* array, const rapidjson::Value& json) {
    if (!array || !json.IsArray()) return;
    array->reserve(array->count() + json.Size());
    for (auto it = json.Begin(); it != json.End(); ++it) array->addObject(makeBlockValue(*it));
}

bool Serialize::getBoolean(const rapidjson::Value& json, const char* key) {
    if (!json.IsObject()) return false;
    auto it = json.FindMember(key);
    return it != json.MemberEnd() && it->value.IsTrue();
}

void Serialize::getFromBlockValue(BlockValue* value, rapidjson::Value& out, JsonAllocator& allocator) {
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
                out.SetString(value->getString(), allocator);
            }
            return;
        }
        case BlockValue::TYPE_BOOLEAN:
            out.SetBool(value->getBoolean());
            return;
        case BlockValue::TYPE_LIST: {
            out.SetArray();
            engine::Array* list = value->getList();
            if (!list) return;
            out.Reserve(static_cast<rapidjson::SizeType>(list->count()), allocator);
            for (engine::Ref* item : *list) {
                rapidjson::Value element;
                getFromBlockValue(dynamic_cast<BlockValue*>(item), element, allocator);
                out.PushBack(element, allocator);
            }
            return;
        }
        case BlockValue::TYPE_OBJECT: {
            out.SetObject();
            engine::Dictionary* object = value->peekObj();
            if (!object) return;
            for (const auto& entry : *object) {
                rapidjson::Value member;
                getFromBlockValue(dynamic_cast<BlockValue*>(entry.second), member, allocator);
                out.AddMember(rapidjson::Value(entry.first.c_str(), allocator), member, allocator);
            }
            return;
        }
        case BlockValue::TYPE_NIL:
            out.SetNull();
            return;
        default: {
            const std::string& text = value->getStdString();
            out.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
            return;
        }
    }
}

void Serialize::getFromDictionary(engine::Dictionary* dictionary, rapidjson::Value& out, JsonAllocator& allocator) {
    out.SetObject();
    if (!dictionary) return;
    for (const auto& entry : *dictionary) {
        rapidjson::Value member;
        getFromBlockValue(dynamic_cast<BlockValue*>(entry.second), member, allocator);
        out.AddMember(rapidjson::Value(entry.first.c_str(), allocator), member, allocator);
    }
}

}  // namespace runtime
