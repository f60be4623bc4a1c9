/*
 * Keeps a single process-wide handler and tests it anew for each line.
 */
#include "runtime/PrintOutput.h"

#include <utility>

#include "engine/Log.h"

namespace runtime {

namespace {
PrintHandler& handler() {
    static PrintHandler h;
    return h;
}
}  // namespace

PrintHandler setPrintHandler(PrintHandler h) {
    PrintHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void printLine(const std::string& line) {
    if (handler()) {
        handler()(line);
    } else {
        // The fixed format keeps a percent sign in the line from being read as a conversion.
        engine::log("%s", line.c_str());
    }
}

}  // namespace runtime
