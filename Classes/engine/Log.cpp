/*
 * Turns printf-style messages into whole lines and hands them to one replaceable sink, or to
 * standard error while none is set. The logging calls end in logv, which formats first and then
 * delivers under the log mutex. Repeat counts have a mutex of their own, released before a line is
 * written, so the two are not held together. ScopedLogCapture swaps the sink and puts the old one
 * back.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace engine {

namespace {

// A local static is built at the first call, so logging also works during static initialisation
// elsewhere.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

// The kinds logRepeated has seen this run, in the order first seen, with
// their counts; a handful at most, so a plain list.
std::vector<std::pair<std::string, long long>>& repeatedKinds() {
    static std::vector<std::pair<std::string, long long>> kinds;
    return kinds;
}

std::mutex& repeatedMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// The sink runs while the log mutex is held, and that mutex is not recursive: a sink must not log
// or call setLogSink.
void logv(const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    // The first pass uses up its list; the copy leaves args fresh for a second one.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        // n leaves out the terminator: 1023 characters fit, 1024 take the branch below.
        line.assign(buffer, static_cast<size_t>(n));
    } else {
        // One character more for the terminator vsnprintf writes, cut off again afterwards.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard<std::mutex> lock(logMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void logRepeated(const char* kind, const char* format, ...) {
    {
        std::lock_guard<std::mutex> lock(repeatedMutex());
        auto& kinds = repeatedKinds();
        bool seen = false;
        for (auto& entry : kinds) {
            if (entry.first == kind) {
                ++entry.second;
                seen = true;
                break;
            }
        }
        if (seen) return;
        // The count starts at 1 for the line written below, so three calls end as "3 times".
        kinds.emplace_back(kind, 1);
    }
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void endRepeatedLogs() {
    std::vector<std::pair<std::string, long long>> kinds;
    {
        std::lock_guard<std::mutex> lock(repeatedMutex());
        kinds.swap(repeatedKinds());
    }
    for (const auto& entry : kinds) {
        if (entry.second > 1) log("%s: %lld times in this run", entry.first.c_str(), entry.second);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

namespace {

std::string assertLine(const char* file, const char* function, int line, const char* condition, const char* message) {
    // A null message becomes empty text; the other strings must not be null.
    return std::string("Assert failed: ") + (message ? message : "") + " (" + condition + ") in " + function + " at " +
           file + ":" + std::to_string(line);
}

}  // namespace

void logAssert(const char* file, const char* function, int line, const char* condition, const char* message) {
    // Passed as an argument, so a percent sign in the condition is not read as a conversion.
    log("%s", assertLine(file, function, line, condition, message).c_str());
}

void assertFailed(const char* file, const char* function, int line, const char* condition, const char* message) {
    const std::string text = assertLine(file, function, line, condition, message);
    log("%s", text.c_str());
#if defined(QUIBLY_CHECKED) && QUIBLY_CHECKED
    bool captured;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        captured = static_cast<bool>(sinkSlot());
    }
    // Without a sink, log has already written this line to standard error.
    if (captured) std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
#endif
}

ScopedLogCapture::ScopedLogCapture() {
    m_previous = setLogSink([this](const std::string& line) { m_lines.push_back(line); });
}

ScopedLogCapture::~ScopedLogCapture() { setLogSink(std::move(m_previous)); }

bool ScopedLogCapture::contains(const std::string& text) const {
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
