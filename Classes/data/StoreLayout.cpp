/*
 * Asks CppUtil for each folder at every call, so no path is cached here.
 */
#include "data/StoreLayout.h"

#include "data/CppUtil.h"

namespace data {

std::string StoreLayout::userDataFolder() { return CppUtil::getUserDataPath(); }
std::string StoreLayout::supportFolder() { return CppUtil::getSupportPath(); }
std::string StoreLayout::tempFolder() { return CppUtil::getTempPath(); }

}  // namespace data
