/*
 * Turns the core's host calls into static Java calls, and lets Java call back into the core.
 * Outgoing calls share invoke: it gets the thread's environment, opens a local frame, finds the
 * class and method, runs a small body for the call's shape, then clears exceptions and closes the
 * frame. Classes and method IDs are cached under one mutex, so calls from several threads share
 * them. Incoming calls arrive at the exported functions, which pass their values to the data
 * classes. JNI_OnLoad installs the bridge first and then binds those functions.
 */
#include "host/JniHost.h"

#include <jni.h>

#include "data/CppUtil.h"
#include "data/PlayerCppUtil.h"
#include "data/QuiblyJniHelper.h"
#include "engine/Log.h"
#include "host/Utf16.h"

namespace host {

namespace {

// Only this file touches JNI's own text functions, and it never uses the
// modified-UTF-8 ones.
jstring toJava(JNIEnv* env, const std::string& text) {
    // NewString takes a count of UTF-16 units, so text with embedded zeros crosses whole and a
    // character outside the basic plane counts as 2. On failure it returns null with an exception
    // pending, which callers check for.
    const std::u16string utf16 = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string fromJava(JNIEnv* env, jstring text) {
    // A null Java string reads as empty text. A caller that must tell null from empty checks
    // before calling this.
    if (!text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // GetStringRegion copies into our own buffer, so there are no borrowed characters to release
    // afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&utf16[0]));
    return utf16ToUtf8(utf16);
}

jbyteArray toJavaBytes(JNIEnv* env, const std::string& bytes) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    // Empty input still gives a real zero-length array, not null. A null result therefore means
    // the allocation failed.
    if (array && !bytes.empty()) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
    }
    return array;
}

// Clears a pending exception and says what it was; true when there was one.
bool clearException(JNIEnv* env, const std::string& cls, const std::string& method) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // JNI forbids most calls while an exception is pending, so it is cleared before toString is
    // looked up. The local reference in `thrown` keeps the object usable after that.
    env->ExceptionClear();
    std::string what = "?";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString) {
        jstring text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString can throw as well; the log then shows "?" instead of a text.
        if (!env->ExceptionCheck()) what = fromJava(env, text);
        env->DeleteLocalRef(text);
    }
    // Drops whatever the lookup or toString itself raised, so the function leaves nothing pending.
    env->ExceptionClear();
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
    engine::log("host call %s.%s threw: %s", cls.c_str(), method.c_str(), what.c_str());
    return true;
}

// Detaches, when its thread ends, a thread this bridge attached.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. Its vm stays null on threads the VM already knew, such as those Java started, so
// their end detaches nothing here.
thread_local ThreadAttachment t_attachment;

// Room for the arguments and results of one call, freed as a whole after it.
const jint LOCAL_FRAME = 16;

}  // namespace

JniHost::JniHost(JavaVM* vm) : m_vm(vm) {
    // Look the host class up now: on some VMs a thread attached later sees
    // only the system classes.
    if (JNIEnv* env = getEnv()) {
        if (env->PushLocalFrame(LOCAL_FRAME) == 0) {
            // The returned class is not needed here; what counts is the global reference left in
            // m_classes. When the class is not found, a later call simply looks again.
            findClass(env, data::QuiblyJniHelper::HOST_CLASS);
            env->PopLocalFrame(nullptr);
        }
    }
}

JniHost::~JniHost() {
    JNIEnv* env = getEnv();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Global references can be deleted only through an environment, so without one they are left
    // alone. Method IDs are not references and need no release.
    if (!env) return;
    for (auto& entry : m_classes) env->DeleteGlobalRef(entry.second);
}

JNIEnv* JniHost::getEnv() {
    if (!m_vm) return nullptr;
    void* env = nullptr;
    // JNI_OK is the usual case: the thread is already known, and nothing has to be attached or
    // detached.
    const jint state = m_vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // Any other state, such as an unsupported JNI version, is not something attaching would cure.
    if (state != JNI_EDETACHED) return nullptr;
    // A writable array, because some versions of jni.h declare the name field as a plain char
    // pointer.
    char name[] = "quibly-native";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    if (m_vm->AttachCurrentThread(&env, &args) != JNI_OK) {
        engine::log("host: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Set only after a successful attach, so the thread-exit detach pairs with exactly this one.
    t_attachment.vm = m_vm;
    return static_cast<JNIEnv*>(env);
}

jclass JniHost::findClass(JNIEnv* env, const std::string& cls) {
    // Held across the lookup too, so two threads asking for a new class at once cannot each create
    // a global reference and lose one.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_classes.find(cls);
    if (found != m_classes.end()) return found->second;
    jclass local = env->FindClass(cls.c_str());
    if (!local) {
        env->ExceptionClear();
        // insert reports true the first time only, so a missing class is logged once. Unlike a
        // missing method, it is looked up again on each call.
        if (m_missingClasses.insert(cls).second) engine::log("host: no class %s", cls.c_str());
        return nullptr;
    }
    // A local reference is valid on one thread and dies with its frame. The global one can be
    // cached for all threads, and it keeps the class loaded, which the cached method IDs depend
    // on.
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    m_classes[cls] = global;
    return global;
}

jmethodID JniHost::findMethod(JNIEnv* env, jclass klass, const std::string& cls, const std::string& method,
                              const std::string& signature) {
    // The signature is part of the key, so overloads stay apart: class "a/B", method "f" and "()V"
    // give "a/B.f()V", while one text argument gives "a/B.f(Ljava/lang/String;)V".
    const std::string key = cls + "." + method + signature;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_methods.find(key);
    if (found != m_methods.end()) return found->second;
    jmethodID id = env->GetStaticMethodID(klass, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        engine::log("host: no method %s", key.c_str());
    }
    // A null ID is stored as well: the next call finds it in the cache and fails without another
    // lookup or log line.
    m_methods[key] = id;
    return id;
}

// `body` makes the Java call and returns whether it has an answer. It must copy results into C++
// values before returning, because closing the frame frees the local references it made.
template <class Body>
bool JniHost::invoke(const std::string& cls, const std::string& method, const std::string& signature, Body body) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    clearException(env, cls, "(before) " + method);  // never call into Java with one pending
    if (env->PushLocalFrame(LOCAL_FRAME) != 0) {
        // A failed push leaves an out-of-memory error pending but no frame, so this path returns
        // without popping.
        env->ExceptionClear();
        return false;
    }
    bool ok = false;
    // When either lookup gives null, the body does not run, ok stays false and the caller's result
    // keeps its value.
    if (jclass klass = findClass(env, cls)) {
        if (jmethodID id = findMethod(env, klass, cls, method, signature)) {
            ok = body(env, klass, id);
            // The bodies merely test for an exception; it is logged and cleared here, and it
            // overrides whatever the body returned.
            if (clearException(env, cls, method)) ok = false;
        }
    }
    // Reached on every path after the push, since pushes and pops must balance. Null is passed
    // because no local reference has to outlive the frame.
    env->PopLocalFrame(nullptr);
    return ok;
}

bool JniHost::callString(const std::string& cls, const std::string& method, std::string& result) {
    return invoke(cls, method, "()Ljava/lang/String;", [&](JNIEnv* env, jclass klass, jmethodID id) {
        jstring text = static_cast<jstring>(env->CallStaticObjectMethod(klass, id));
        // The exception test comes first because a returned value means nothing after a throw.
        if (env->ExceptionCheck() || !text) return false;  // null: as if there were no answer
        result = fromJava(env, text);
        return true;
    });
}

bool JniHost::callBoolean(const std::string& cls, const std::string& method, bool& result) {
    return invoke(cls, method, "()Z", [&](JNIEnv* env, jclass klass, jmethodID id) {
        const jboolean value = env->CallStaticBooleanMethod(klass, id);
        // Leaves before result is written, so a throwing method cannot replace the caller's
        // default with a meaningless value.
        if (env->ExceptionCheck()) return false;
        result = value == JNI_TRUE;
        return true;
    });
}

bool JniHost::callVoid(const std::string& cls, const std::string& method, const std::vector<std::string>& args) {
    // The argument count picks the overload: calls with one and with two texts look up different
    // Java methods.
    return invoke(cls, method, voidSignature(args.size()), [&](JNIEnv* env, jclass klass, jmethodID id) {
        // The count is known only at run time, so the arguments go in a jvalue array to the "A"
        // form of the call rather than as C varargs.
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            values[i].l = toJava(env, args[i]);
            // A failed conversion stops before Java is called; invoke then clears the pending
            // error.
            if (!values[i].l) return false;
        }
        env->CallStaticVoidMethodA(klass, id, values.data());
        return !env->ExceptionCheck();
    });
}

bool JniHost::callVoidWithArray(const std::string& cls, const std::string& method, const std::string& first,
                                const std::vector<std::string>& rest) {
    return invoke(cls, method, "(Ljava/lang/String;[Ljava/lang/String;)V",
                  [&](JNIEnv* env, jclass klass, jmethodID id) {
                      // String is a system class, visible from any thread, so it needs no cached
                      // global reference; the frame frees this local one.
                      jclass stringClass = env->FindClass("java/lang/String");
                      jstring head = toJava(env, first);
                      jobjectArray array =
                          stringClass ? env->NewObjectArray(static_cast<jsize>(rest.size()), stringClass, nullptr)
                                      : nullptr;
                      // An empty `rest` makes a zero-length array, which passes this test, so Java
                      // receives an empty array and not null.
                      if (!head || !array) return false;
                      for (std::size_t i = 0; i < rest.size(); ++i) {
                          jstring item = toJava(env, rest[i]);
                          if (!item) return false;
                          // The array now holds its own reference to the item, so dropping the
                          // local one does not lose the string.
                          env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
                          env->DeleteLocalRef(item);  // a long list must not outgrow the frame
                      }
                      env->CallStaticVoidMethod(klass, id, head, array);
                      return !env->ExceptionCheck();
                  });
}

bool JniHost::callBytesToString(const std::string& cls, const std::string& method, const std::string& first,
                                const std::string& second, std::string& result) {
    return invoke(cls, method, "([B[B)Ljava/lang/String;", [&](JNIEnv* env, jclass klass, jmethodID id) {
        // Both inputs cross as raw bytes, with no UTF-16 conversion, so they need not be valid
        // text. Only the answer is converted.
        jbyteArray a = toJavaBytes(env, first);
        jbyteArray b = toJavaBytes(env, second);
        if (!a || !b) return false;
        jstring text = static_cast<jstring>(env->CallStaticObjectMethod(klass, id, a, b));
        if (env->ExceptionCheck() || !text) return false;
        result = fromJava(env, text);
        return true;
    });
}

}  // namespace host

// ---------------------------------------------------------------- native callbacks
// Named as the VM looks them up in a loaded library, and bound by
// registerNatives for hosts that link the core into their own program.

extern "C" {

JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeOnWebViewConfigured(JNIEnv*, jobject) {
    data::PlayerCppUtil::onWebViewConfigured();
}

JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeOnDismissClicked(JNIEnv*, jobject) {
    data::PlayerCppUtil::onDismissClicked();
}

JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeOnWebViewFinishedCallback(JNIEnv* env, jobject,
                                                                                              jint code,
                                                                                              jstring text) {
    // The code goes through unchanged. A null text from Java arrives as an empty string, so the
    // core cannot tell the two apart.
    data::PlayerCppUtil::onWebViewFinished(code, host::fromJava(env, text));
}

JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativePopScene(JNIEnv*, jobject) {
    data::PlayerCppUtil::onPopScene();
}

// Home and settings act exactly like nativePopScene: all three report the same pop, and the core
// is not told which was used.
JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeHomeScene(JNIEnv*, jobject) {
    data::PlayerCppUtil::onPopScene();
}

JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeSettingsScene(JNIEnv*, jobject) {
    data::PlayerCppUtil::onPopScene();
}

JNIEXPORT jstring JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeGetURLParameters(JNIEnv* env, jobject) {
    // The local reference is handed to Java, and the VM frees it once the native method has
    // returned. It must not be deleted here.
    return host::toJava(env, data::PlayerCppUtil::getURLParameters());
}

// No target is ever registered for these.
JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeGoogleAuthCallback(JNIEnv*, jobject, jstring) {}
// The empty bodies still matter: Java calling a native method that has no function bound to it
// would throw UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeOnImagePickedCallback(JNIEnv*, jobject,
                                                                                          jboolean) {}
JNIEXPORT void JNICALL Java_com_quibly_util_QuiblyLumoActivity_nativeOrientationChange(JNIEnv*, jobject, jint) {}

// The four server getters ask the core on each call and keep no copy in this layer.
JNIEXPORT jboolean JNICALL Java_com_quibly_util_ServerUtils_nativeRequiresHttpAuth(JNIEnv*, jobject) {
    return data::CppUtil::getServerSettings().requiresHttpAuth ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_quibly_util_ServerUtils_nativeGetHost(JNIEnv* env, jobject) {
    return host::toJava(env, data::CppUtil::getServerSettings().host);
}

JNIEXPORT jstring JNICALL Java_com_quibly_util_ServerUtils_nativeGetHttpUser(JNIEnv* env, jobject) {
    return host::toJava(env, data::CppUtil::getServerSettings().httpUser);
}

JNIEXPORT jstring JNICALL Java_com_quibly_util_ServerUtils_nativeGetHttpPwd(JNIEnv* env, jobject) {
    return host::toJava(env, data::CppUtil::getServerSettings().httpPwd);
}

}  // extern "C"

namespace host {

int JniHost::registerNatives(JNIEnv* env) {
    struct Native {
        const char* cls;
        const char* name;
        const char* signature;
        void* function;
    };
    // Each signature must match both the Java declaration and the C function's parameters after
    // the environment and object: "(ILjava/lang/String;)V" stands for jint code and jstring text.
    static const Native natives[] = {
        {"com/quibly/util/QuiblyLumoActivity", "nativeOnWebViewConfigured", "()V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeOnWebViewConfigured)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeOnDismissClicked", "()V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeOnDismissClicked)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeOnWebViewFinishedCallback", "(ILjava/lang/String;)V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeOnWebViewFinishedCallback)},
        {"com/quibly/util/QuiblyLumoActivity", "nativePopScene", "()V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativePopScene)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeHomeScene", "()V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeHomeScene)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeSettingsScene", "()V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeSettingsScene)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeGetURLParameters", "()Ljava/lang/String;",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeGetURLParameters)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeGoogleAuthCallback", "(Ljava/lang/String;)V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeGoogleAuthCallback)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeOnImagePickedCallback", "(Z)V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeOnImagePickedCallback)},
        {"com/quibly/util/QuiblyLumoActivity", "nativeOrientationChange", "(I)V",
         reinterpret_cast<void*>(&Java_com_quibly_util_QuiblyLumoActivity_nativeOrientationChange)},
        {"com/quibly/util/ServerUtils", "nativeRequiresHttpAuth", "()Z",
         reinterpret_cast<void*>(&Java_com_quibly_util_ServerUtils_nativeRequiresHttpAuth)},
        {"com/quibly/util/ServerUtils", "nativeGetHost", "()Ljava/lang/String;",
         reinterpret_cast<void*>(&Java_com_quibly_util_ServerUtils_nativeGetHost)},
        {"com/quibly/util/ServerUtils", "nativeGetHttpUser", "()Ljava/lang/String;",
         reinterpret_cast<void*>(&Java_com_quibly_util_ServerUtils_nativeGetHttpUser)},
        {"com/quibly/util/ServerUtils", "nativeGetHttpPwd", "()Ljava/lang/String;",
         reinterpret_cast<void*>(&Java_com_quibly_util_ServerUtils_nativeGetHttpPwd)},
    };
    int bound = 0;
    for (const Native& native : natives) {
        // Looked up afresh for each row. Under JNI_OnLoad, FindClass uses the loader of the class
        // that loaded the library, so the app's own classes can be found.
        jclass klass = env->FindClass(native.cls);
        if (!klass) {
            // The failed lookup leaves an exception pending, which would spoil the JNI calls for
            // the next row.
            env->ExceptionClear();
            continue;
        }
        // One at a time: a host class without one callback still gets the others.
        JNINativeMethod method{const_cast<char*>(native.name), const_cast<char*>(native.signature), native.function};
        if (env->RegisterNatives(klass, &method, 1) == JNI_OK) {
            ++bound;
        } else {
            // A class that does not declare this method raises NoSuchMethodError; clearing it lets
            // the loop go on, and the row is not counted.
            env->ExceptionClear();
        }
        env->DeleteLocalRef(klass);
    }
    // With only ServerUtils present and complete, the ten activity rows are skipped and the result
    // is 4.
    return bound;
}

}  // namespace host

// A Java host loading the library hands over its VM: the bridge becomes the
// core's host for the rest of the process.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Allocated once and not deleted, because setBackend does not take ownership and the pointer
    // must stay valid until the process ends.
    static host::JniHost* bridge = new host::JniHost(vm);
    host::setBackend(bridge);
    // The count is ignored: a host missing some callbacks still loads, and the VM can also find
    // the exported functions by name.
    if (JNIEnv* env = bridge->getEnv()) host::JniHost::registerNatives(env);
    return JNI_VERSION_1_6;
}
