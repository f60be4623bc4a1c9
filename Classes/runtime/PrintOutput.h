#pragma once
// Where the print block's lines go. By default to the engine's log; a
// headless runner installs a handler to collect them and echo them.

#include <functional>
#include <string>

namespace runtime {

using PrintHandler = std::function<void(const std::string& line)>;

// Replaces the handler and returns the previous one; an empty handler
// restores the log.
PrintHandler setPrintHandler(PrintHandler handler);

// One printed line: to the handler when one is installed, else to the log ("%s").
void printLine(const std::string& line);

}  // namespace runtime
