// Text protection of project, level and library documents.
#include "data/CppUtil.h"
#include "runtime/Utils.h"

namespace runtime {

void Utils::decryptJson(std::string& text) {
    if (text.empty() || text[0] == '{' || text[0] == '[') return;
    // The cipher is the host's; this system never deciphers by itself.
    text = data::CppUtil::decrypt(text, data::CppUtil::getCipherKey());
}

}  // namespace runtime
