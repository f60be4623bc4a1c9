#pragma once
// Block functions of the category "list" (lists and objects).

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* valueListNew(Script* script, const StepArgs& args);
BlockValue* blockListAdd(Script* script, const StepArgs& args);
BlockValue* blockListDel(Script* script, const StepArgs& args);
BlockValue* blockListInsert(Script* script, const StepArgs& args);
BlockValue* blockListReplace(Script* script, const StepArgs& args);
BlockValue* valueListItem(Script* script, const StepArgs& args);
BlockValue* valueListLength(Script* script, const StepArgs& args);
BlockValue* valueListContains(Script* script, const StepArgs& args);
BlockValue* valueList(Script* script, const StepArgs& args);
BlockValue* valueObjNew(Script* script, const StepArgs& args);
BlockValue* blockObjDel(Script* script, const StepArgs& args);
BlockValue* blockObjSet(Script* script, const StepArgs& args);
BlockValue* valueObjGet(Script* script, const StepArgs& args);
BlockValue* valueObjLength(Script* script, const StepArgs& args);
BlockValue* valueObjKeys(Script* script, const StepArgs& args);
BlockValue* valueObjValues(Script* script, const StepArgs& args);

}  // namespace runtime
