#pragma once
// Receives the runtime's events ("started", "stopped", "endOfCycle", ...).
// Listeners tell events apart by comparing the event pointer with the Runtime
// constants (RT_STARTED and the others), not by comparing texts.

namespace runtime {

class RuntimeListener {
public:
    virtual ~RuntimeListener() = default;
    virtual void runtimeEvent(const char* event, const char* subject, const char* detail) = 0;
};

}  // namespace runtime
