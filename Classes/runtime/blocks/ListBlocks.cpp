// Block functions of the category "list" (lists and objects).
#include "runtime/blocks/ListBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueListNew)
QUIBLY_STEP_NOT_IMPLEMENTED(blockListAdd)
QUIBLY_STEP_NOT_IMPLEMENTED(blockListDel)
QUIBLY_STEP_NOT_IMPLEMENTED(blockListInsert)
QUIBLY_STEP_NOT_IMPLEMENTED(blockListReplace)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueListItem)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueListLength)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueListContains)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueList)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueObjNew)
QUIBLY_STEP_NOT_IMPLEMENTED(blockObjDel)
QUIBLY_STEP_NOT_IMPLEMENTED(blockObjSet)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueObjGet)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueObjLength)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueObjKeys)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueObjValues)

}  // namespace runtime
