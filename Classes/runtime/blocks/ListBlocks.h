/*
 * Names the blocks for lists and objects in one row macro and declares a function for each row.
 * The macro applies whatever row macro it is given, so names, labels and flags stay together. The
 * order of the sockets in a label matters to the functions, which pick their arguments by
 * position; adding and inserting count from the end because of the variable number of items.
 */
#pragma once
// Block functions of the category "list" (lists and objects).

#include "runtime/blocks/BlockRows.h"

// The rows of the category "list", in table order (see BlockRows.h).
#define QUIBLY_LIST_ROWS(ROW) \
    ROW(BUILT, valueListNew, "new list", REPORTER) \
    ROW(BUILT, blockListAdd, "add {string:thing}{varargs} to {lists:select list}", COMMAND) \
    ROW(BUILT, blockListDel, "delete {choice:lastall} of {lists:select list}", COMMAND) \
    ROW(BUILT, blockListInsert, "insert {string:thing}{varargs} at {choice:lastany} of {lists:select list}", COMMAND) \
    ROW(BUILT, blockListReplace, "replace item {choice:lastany} of {lists:select list} with {string:thing}", COMMAND) \
    ROW(BUILT, valueListItem, "item {choice:lastany} of {lists:select list}", REPORTER) \
    ROW(BUILT, valueListLength, "length of {lists:select list}", REPORTER) \
    ROW(BUILT, valueListContains, "{lists:select list} contains {string:thing}", REPORTER) \
    ROW(BUILT, valueList, "", REPORTER) \
    ROW(BUILT, valueObjNew, "new object", REPORTER) \
    ROW(BUILT, blockObjDel, "delete {string}[{string}]", COMMAND) \
    ROW(BUILT, blockObjSet, "set {string}[{string}] = {string}", COMMAND) \
    ROW(BUILT, valueObjGet, "get {string}[{string}]", REPORTER | STACKS) \
    ROW(BUILT, valueObjLength, "length of {string}", REPORTER | STACKS) \
    ROW(BUILT, valueObjKeys, "keys of {string}", REPORTER | STACKS) \
    ROW(BUILT, valueObjValues, "values of {string}", REPORTER | STACKS)

namespace runtime {

// Expanded inside the namespace so that the declarations match the definitions; a changed name in
// a row must be changed there too.
QUIBLY_LIST_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
