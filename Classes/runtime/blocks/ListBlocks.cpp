// Block functions of the category "list": lists (positions from 1, "last",
// "any") and objects (string keys in the order of their last addition; lists
// seen as objects are indexed from 0). Items are stored as they are, so lists
// may share values.
#include "runtime/blocks/ListBlocks.h"

#include <cstdlib>
#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Log.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Utils.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

// Evaluating a socket may run a whole procedure, so the order of these calls within a block can be
// observed by the user's program.
BlockValue* arg(Script* script, const StepArgs& args, std::size_t i) { return script->evaluateExpression(args[i]); }

// Setting a member of a list past its end pads it with zeros, but never
// beyond this length.
constexpr std::size_t MAX_PADDED_LENGTH = 1u << 20;

BlockValue* emptyText() { return BlockValue::createString(""); }

// A list kept for as long as its block's step runs: evaluating the block's
// other sockets may run a procedure that replaces the variable holding it.
// (A handle, not the autorelease pool: a loop over a list does not pile up
// a deferred release per step.)
using KeptList = engine::RefPtr<engine::Array>;

// A null value and a value that is no list both end as an empty handle, so callers need a single
// test before they use the list.
KeptList keptList(BlockValue* value) { return KeptList(value ? value->getList() : nullptr); }

// The list named by a socket; none when the name holds no list.
KeptList namedList(Script* script, Label* socket) {
    // Declared beside the reference below so that it lives as long: the returned name may refer to
    // this buffer.
    std::string scratch;
    const std::string& name = _variableNameRef(script, socket, true, scratch);
    BlockValue* value = nullptr;
    _findVariableTable(script, Runtime::sharedInstance(), name, &value);
    return keptList(value);
}

// The count must not be zero, because the remainder would then divide by zero; callers test for an
// empty list first. With 5 items the result is 0 to 4.
std::size_t randomIndex(std::size_t count) { return static_cast<std::size_t>(lrand48()) % count; }

// A position of "last", "any" or 1..count on a non-empty list, as an index
// from 0; count when the position is outside the list.
std::size_t chosenIndex(BlockValue* position, std::size_t count) {
    if (position->isString()) {
        const std::string& text = position->getText();
        if (text == "last") return count - 1;
        if (text == "any") return randomIndex(count);
    }
    // With 3 items, position 2 gives index 1, while 0 and 4 give 3, the mark for outside. The test
    // for at least 1 comes before the cast, since a negative number would turn into a huge
    // unsigned one.
    int n = position->getInteger();
    return n >= 1 && static_cast<std::size_t>(n) <= count ? static_cast<std::size_t>(n) - 1 : count;
}

// The same for a position socket, read at once (a variable is peeked: see
// _readOperand), before any other socket runs.
std::size_t chosenIndex(Script* script, Label* position, std::size_t count) {
    bool peeked = false;
    return chosenIndex(_readOperand(script, position, peeked), count);
}

// A key that indexes a list: a number, read as a whole number.
bool isNumberKey(BlockValue* key) { return key->isNumber(); }

// valueListContains: same kind and same value, after normalisation.
bool sameValue(BlockValue* a, BlockValue* b) {
    // Nothing is converted here, so a text never equals a number; callers bring both sides to a
    // common form with valueToNative first.
    if (a->getType() != b->getType()) return false;
    switch (a->getType()) {
        case BlockValue::TYPE_STRING:
            return a->getText() == b->getText();
        case BlockValue::TYPE_DOUBLE:
            return a->getDouble() == b->getDouble();
        case BlockValue::TYPE_INTEGER:
            return a->getInteger() == b->getInteger();
        case BlockValue::TYPE_BOOLEAN:
            return a->getBoolean() == b->getBoolean();
        case BlockValue::TYPE_NIL:
            return true;
        default:
            // Kinds without a case, objects among them, are never equal, not even a value to
            // itself.
            return false;
    }
}

}  // namespace

// ---- lists ----

BlockValue* valueListNew(Script*, const StepArgs&) { return BlockValue::createList(nullptr); }

// The variable's name is the name of the block itself, not a socket. A variable that is missing or
// holds another kind of value reads as the empty text.
BlockValue* valueList(Script* script, const StepArgs&) {
    const std::string& name = script->getBlockName();
    BlockValue* value = nullptr;
    _findVariableTable(script, Runtime::sharedInstance(), name, &value);
    return value && value->isList() ? value->keepForFrame() : emptyText();
}

BlockValue* valueListItem(Script* script, const StepArgs& args) {
    KeptList list = namedList(script, args[1]);
    if (!list || list->empty()) return emptyText();
    std::size_t index = chosenIndex(script, args[0], list->count());
    // The length is read again here, so an index is also refused when the position's own reporter
    // has shortened the list meanwhile.
    if (index >= list->count()) return emptyText();
    return _readStoredValue(list->at<BlockValue>(index));
}

BlockValue* valueListLength(Script* script, const StepArgs& args) {
    KeptList list = namedList(script, args[0]);
    return BlockValue::createInteger(list ? static_cast<int>(list->count()) : 0);
}

BlockValue* valueListContains(Script* script, const StepArgs& args) {
    KeptList list = namedList(script, args[0]);
    // Evaluated before the test for a missing list, so a procedure in this socket runs in either
    // case.
    BlockValue* thing = Utils::valueToNative(arg(script, args, 1));
    if (!list) return BlockValue::getFalse();
    for (std::size_t i = 0; i < list->count(); ++i) {
        if (sameValue(Utils::valueToNative(list->at<BlockValue>(i)), thing)) return BlockValue::getTrue();
    }
    return BlockValue::getFalse();
}

// The last socket names the list and those before it are the items, so "add a b to L" has three
// arguments and appends a, then b. An unknown variable ends the block before any item is
// evaluated.
BlockValue* blockListAdd(Script* script, const StepArgs& args) {
    if (args.empty()) return nullptr;
    std::size_t last = args.size() - 1;
    std::string scratch;
    const std::string& name = _variableNameRef(script, args[last], true, scratch);
    BlockValue* value = nullptr;
    engine::Dictionary* table = _findVariableTable(script, Runtime::sharedInstance(), name, &value);
    if (!value) return nullptr;
    // A variable that holds nil becomes a list on its first addition. The new list goes into the
    // table where the name was found, so a local variable stays local.
    if (value->isNil()) {
        value = BlockValue::createList(nullptr);
        table->setObject(value, name);
    }
    KeptList list = keptList(value);
    if (!list) return nullptr;
    for (std::size_t i = 0; i < last; ++i) list->addObject(arg(script, args, i));
    return nullptr;
}

BlockValue* blockListInsert(Script* script, const StepArgs& args) {
    if (args.size() < 2) return nullptr;
    std::size_t last = args.size() - 1;
    KeptList list = namedList(script, args[last]);
    if (!list) return nullptr;
    // Read as text, so a number and a typed numeral take the same path. The position socket comes
    // just before the list's name and runs before the items.
    std::string position = arg(script, args, last - 1)->getStdString();
    std::size_t count = list->count();
    std::size_t at = count;  // append
    if (position == "any") {
        // An empty list has no random index to choose, so the insertion starts at 0.
        at = count ? randomIndex(count) : 0;
    } else if (position != "last") {
        double n = Utils::parseFloat(position.c_str());
        // With 3 items, "2" gives index 1 and "3.7" gives index 2, while "0" and "4" keep the
        // default and append. A result that is not a number fails both comparisons and appends
        // too. The range is tested before the cast, so the cast cannot overflow.
        if (n >= 1 && n < static_cast<double>(count) + 1) at = static_cast<std::size_t>(n) - 1;
    }
    // The index moves on with each item, so several items keep their order: a and b inserted at 1
    // become items 1 and 2.
    for (std::size_t i = 0; i + 1 < last; ++i) list->insertObject(arg(script, args, i), at++);
    return nullptr;
}

BlockValue* blockListReplace(Script* script, const StepArgs& args) {
    KeptList list = namedList(script, args[1]);
    if (!list || list->empty()) return nullptr;
    std::size_t index = chosenIndex(script, args[0], list->count());  // before the value's socket runs
    // The new value is evaluated only for a position inside the list; otherwise its socket does
    // not run.
    if (index < list->count()) list->replaceObjectAt(index, arg(script, args, 2));
    return nullptr;
}

BlockValue* blockListDel(Script* script, const StepArgs& args) {
    KeptList list = namedList(script, args[1]);
    if (!list || list->empty()) return nullptr;
    BlockValue* position = arg(script, args, 0);
    if (position->isString()) {
        const std::string& text = position->getText();
        if (text == "all") {
            // The list is emptied in place, not replaced by a new one, so whatever else holds this
            // same list sees it empty as well.
            list->removeAllObjects();
            return nullptr;
        }
        if (text == "last") {
            list->removeLastObject();
            return nullptr;
        }
    }
    // Other texts, "any" included, have no special meaning here and are read as a number; a
    // position outside 1 to the length deletes nothing.
    int n = position->getInteger();
    if (n >= 1 && static_cast<std::size_t>(n) <= list->count()) list->removeObjectAt(static_cast<std::size_t>(n) - 1);
    return nullptr;
}

// ---- objects ----

BlockValue* valueObjNew(Script*, const StepArgs&) { return BlockValue::createObj(nullptr); }

BlockValue* blockObjSet(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    BlockValue* key = Utils::valueToNative(arg(script, args, 1));
    BlockValue* value = arg(script, args, 2);
    // Shared constants may be in use elsewhere, so they are never written to. The test follows the
    // three evaluations, whose side effects therefore happen anyway.
    if (target->isSharedConstant()) return nullptr;
    if (engine::Array* list = target->getList()) {
        if (isNumberKey(key) && key->getInteger() >= 0) {
            std::size_t index = static_cast<std::size_t>(key->getInteger());
            // Setting index 5 of a list with 2 items adds zeros at 2, 3 and 4 and then the value,
            // giving 6 items. The largest index accepted this way is 1048575.
            if (index < list->count()) {
                list->replaceObjectAt(index, value);
            } else if (index >= MAX_PADDED_LENGTH) {
                // Padding up to a huge index would take all memory.
                engine::log("list index too large: %zu", index);
            } else {
                while (list->count() < index) list->addObject(BlockValue::createInteger(0));
                list->addObject(value);
            }
            return nullptr;
        }
        // A text key or a negative number cannot index the list, so it is stored through the
        // target's object side; an empty key is ignored.
        const std::string& text = key->getStdString();
        if (!text.empty()) target->getObj()->setObject(value, text);
        return nullptr;
    }
    if (target->isObject()) {
        std::string text = key->getStdString();
        if (!text.empty()) target->getObj()->setObject(value, text);
    }
    return nullptr;
}

BlockValue* blockObjDel(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    BlockValue* key = Utils::valueToNative(arg(script, args, 1));
    if (engine::Array* list = target->getList()) {
        // On a list only a number key within range deletes something; a text key leaves the list
        // as it was.
        if (isNumberKey(key)) {
            int index = key->getInteger();
            if (index >= 0 && static_cast<std::size_t>(index) < list->count()) {
                list->removeObjectAt(static_cast<std::size_t>(index));
            }
        }
    } else if (engine::Dictionary* object = target->peekObj()) {
        object->removeObjectForKey(key->getStdString());
    }
    return nullptr;
}

BlockValue* valueObjGet(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    BlockValue* key = arg(script, args, 1);
    if (engine::Array* list = target->getList()) {
        // The word "length" is tested before the key is read as an index, so it gives the item
        // count. An index outside the list gives nil, unlike valueListItem, which gives the empty
        // text.
        if (key->getStdString() == "length") return BlockValue::createInteger(static_cast<int>(list->count()));
        int index = key->getInteger();
        if (index < 0 || static_cast<std::size_t>(index) >= list->count()) return BlockValue::getNil();
        return _readStoredValue(list->at<BlockValue>(static_cast<std::size_t>(index)));
    }
    if (engine::Dictionary* object = target->peekObj()) {
        BlockValue* member = object->get<BlockValue>(key->getStdString());
        return member ? _readStoredValue(member) : BlockValue::getNil();
    }
    return BlockValue::getNil();
}

BlockValue* valueObjLength(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    if (engine::Array* list = target->getList()) return BlockValue::createInteger(static_cast<int>(list->count()));
    if (engine::Dictionary* object = target->peekObj()) return BlockValue::createInteger(static_cast<int>(object->count()));
    return BlockValue::createInteger(0);
}

BlockValue* valueObjKeys(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    auto* keys = engine::Array::create();
    if (engine::Array* list = target->getList()) {
        // Keys are texts even for a list: 3 items give "0", "1" and "2". A target that is neither
        // list nor object gives an empty list.
        for (std::size_t i = 0; i < list->count(); ++i) keys->addObject(BlockValue::createString(std::to_string(i)));
    } else if (engine::Dictionary* object = target->peekObj()) {
        for (const auto& entry : *object) keys->addObject(BlockValue::createString(entry.first));
    }
    return BlockValue::createList(keys);
}

BlockValue* valueObjValues(Script* script, const StepArgs& args) {
    BlockValue* target = arg(script, args, 0);
    auto* values = engine::Array::create();
    if (engine::Dictionary* object = target->peekObj()) {
        // The members go in as they are, so the new list shares them with the object.
        for (const auto& entry : *object) values->addObject(entry.second);
    }
    return BlockValue::createList(values);
}

}  // namespace runtime
