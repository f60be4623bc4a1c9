#pragma once
// Block functions of the category the device key-value store and web requests (rows without a category).

#include "runtime/blocks/BlockRows.h"

// The rows of this file (rows without a category), in table order (see BlockRows.h).
#define QUIBLY_NETWORK_ROWS(ROW) \
    ROW(BUILT, blockNetworkSaveValue, "save {string:value} as {string:name} for {choice:permissions}", COMMAND, SPECIAL) \
    ROW(BUILT, blockNetworkLoadValue, "read {string:name} into {variables}", COMMAND, SPECIAL) \
    ROW(BUILT, blockNetworkAPI, "network {string}{varargs}", COMMAND, SPECIAL) \
    ROW(BUILT, valueNetworkParse, "parse text {string}", REPORTER | STACKS, SPECIAL) \
    ROW(BUILT, valueNetworkResult, "network result", REPORTER | STACKS, SPECIAL)

namespace runtime {

QUIBLY_NETWORK_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
