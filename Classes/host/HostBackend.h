#pragma once
// The host app's side of the bridge, as the core sees it: static calls on a
// named Java-side class, one entry per call shape. A backend answers false
// when it has no such class or method (or the call failed); the caller then
// keeps its default. Backends are called from any thread.
//
// Two backends exist: DesktopHost (this platform's own host, the default)
// and JniHost (a Java host reached through JNI).

#include <string>
#include <vector>

namespace host {

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // "()Ljava/lang/String;"
    virtual bool callString(const std::string& cls, const std::string& method, std::string& result) = 0;
    // "()Z"
    virtual bool callBoolean(const std::string& cls, const std::string& method, bool& result) = 0;
    // "()V", "(Ljava/lang/String;)V", "(Ljava/lang/String;Ljava/lang/String;)V", ...: one
    // text argument per element of `args`.
    virtual bool callVoid(const std::string& cls, const std::string& method, const std::vector<std::string>& args) = 0;
    // "(Ljava/lang/String;[Ljava/lang/String;)V"
    virtual bool callVoidWithArray(const std::string& cls, const std::string& method, const std::string& first,
                                   const std::vector<std::string>& rest) = 0;
    // "([B[B)Ljava/lang/String;": two byte strings in, text out.
    virtual bool callBytesToString(const std::string& cls, const std::string& method, const std::string& first,
                                   const std::string& second, std::string& result) = 0;
};

// The installed backend; the desktop host until another is installed.
HostBackend& getBackend();
// Installs `backend` (not owned; it must outlive its use). None restores the
// desktop host.
void setBackend(HostBackend* backend);

// The signature JNI uses for a void call with `count` text arguments.
std::string voidSignature(std::size_t count);

}  // namespace host
