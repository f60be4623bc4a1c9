/*
 * Keeps one process-wide backend pointer, atomic so that any thread may read it while another
 * swaps it.
 */
#include "host/HostBackend.h"

#include <atomic>

#include "host/DesktopHost.h"

namespace host {

namespace {
std::atomic<HostBackend*> g_backend{nullptr};
}

HostBackend& getBackend() {
    HostBackend* backend = g_backend.load();
    return backend ? *backend : DesktopHost::instance();
}

void setBackend(HostBackend* backend) { g_backend.store(backend); }

// No arguments give "()V"; two give "(Ljava/lang/String;Ljava/lang/String;)V".
std::string voidSignature(std::size_t count) {
    std::string signature = "(";
    for (std::size_t i = 0; i < count; ++i) signature += "Ljava/lang/String;";
    return signature + ")V";
}

}  // namespace host
