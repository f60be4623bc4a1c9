#pragma once
// The bridge to a Java host: each call becomes a static method call on the
// named class through JNI, with the signatures of HostBackend. A class or
// method the VM lacks answers false (the caller's default); a Java exception
// is logged and cleared after every call; a thread the VM does not know is
// attached on its first call and detached when it ends. Texts cross as
// UTF-16, so any Unicode text survives both ways.
//
// The core never starts a VM: a Java host hands it its VM when it loads the
// library (JNI_OnLoad), a test program makes one and installs a JniHost.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/HostBackend.h"

// From <jni.h>, kept out of this header.
struct JNIEnv_;
struct JavaVM_;
struct _jclass;
struct _jmethodID;
typedef JNIEnv_ JNIEnv;
typedef JavaVM_ JavaVM;

namespace host {

class JniHost : public HostBackend {
public:
    explicit JniHost(JavaVM* vm);
    ~JniHost() override;  // drops its class references; the VM must still run

    JavaVM* getJavaVM() const { return m_vm; }
    // This thread's environment, attaching the thread when the VM does not
    // know it; none when attaching fails.
    JNIEnv* getEnv();

    // Binds the native callbacks of the host's activity and server-settings
    // classes ("com/quibly/util/QuiblyLumoActivity", "com/quibly/util/ServerUtils")
    // that the VM can load; returns how many methods were bound.
    static int registerNatives(JNIEnv* env);

    bool callString(const std::string& cls, const std::string& method, std::string& result) override;
    bool callBoolean(const std::string& cls, const std::string& method, bool& result) override;
    bool callVoid(const std::string& cls, const std::string& method, const std::vector<std::string>& args) override;
    bool callVoidWithArray(const std::string& cls, const std::string& method, const std::string& first,
                           const std::vector<std::string>& rest) override;
    bool callBytesToString(const std::string& cls, const std::string& method, const std::string& first,
                           const std::string& second, std::string& result) override;

private:
    template <class Body>
    bool invoke(const std::string& cls, const std::string& method, const std::string& signature, Body body);
    _jclass* findClass(JNIEnv* env, const std::string& cls);
    _jmethodID* findMethod(JNIEnv* env, _jclass* klass, const std::string& cls, const std::string& method,
                           const std::string& signature);

    JavaVM* m_vm;
    std::mutex m_mutex;
    std::map<std::string, _jclass*> m_classes;       // global references
    std::map<std::string, _jmethodID*> m_methods;    // none: the class lacks it
    std::set<std::string> m_missingClasses;          // already reported
};

}  // namespace host
