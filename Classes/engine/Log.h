#pragma once
// The engine log: printf-style lines to a replaceable sink. Tests capture it.

#include <functional>
#include <cstdarg>
#include <string>
#include <vector>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// One line (no trailing newline needed). Thread-safe.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Replaces the sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Lines that a project can make repeat without end (a limit it reaches in
// every frame, a recursion too deep at every call). The first line of a kind
// is written as it stands; later ones of that kind are only counted, without
// formatting them. endRepeatedLogs() then writes, for every kind that came
// more than once, one line "KIND: N times in this run" and forgets them all,
// so the next run starts afresh. Hosts call it where a run ends. Thread-safe.
void logRepeated(const char* kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void endRepeatedLogs();

// Records a failed assertion with its place; never aborts (a refusal that is
// logged as an assertion).
void logAssert(const char* file, const char* function, int line, const char* condition, const char* message);
// A failed ENGINE_ASSERT: recorded as above; the checked build then aborts
// (the line also goes to standard error, past any capture), a release build
// goes on.
void assertFailed(const char* file, const char* function, int line, const char* condition, const char* message);

// Captures the log while alive (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& text) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

}  // namespace engine

// A programmer's assumption: see assertFailed.
#define ENGINE_ASSERT(cond, msg)                                                        \
    do {                                                                                \
        if (!(cond)) ::engine::assertFailed(__FILE__, __func__, __LINE__, #cond, (msg)); \
    } while (0)
