/*
 * Starts one Java VM inside the test process and calls static Java methods on it with plain JNI.
 * The first use of testJavaVm starts the VM, with a hook that gathers what it prints in a string
 * under a lock; testJniEnv then gives the helpers the calling thread's environment. A call helper
 * finds the class, looks the method up by name and signature, calls it, clears an exception it
 * threw and frees its local references. The calling thread must already be attached to the VM, as
 * the one that started it is.
 */
#include "host/JavaVmSupport.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

// The VM keeps its own allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace quibly_test {

namespace {

// Guards g_output, since threads of the VM can print while a test reads the text.
std::mutex g_outputMutex;
std::string g_output;

// Takes the place of vfprintf inside the VM, so its messages land in g_output and not on the
// stream. At most 2047 bytes of one message are kept, while the returned count is the full length,
// as vfprintf's contract has it.
jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output += buffer;
    return n;
}

JavaVM* startVm() {
    std::string classPath = std::string("-Djava.class.path=") + QUIBLY_JAVA_CLASSES;
    // A small, quick VM: no JIT, one GC thread, no perf files, no signal
    // handlers of its own beyond what it needs, no attach listener (with -Xrs
    // it would start one, whose socket's clean-up at exit ThreadSanitizer
    // reports).
    std::vector<std::string> texts = {classPath, "-Xcheck:jni", "-Xint", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                                      "-Xrs", "-XX:+DisableAttachMechanism", "-Xmx64m", "-Xshare:auto"};
    // Nine texts and one extra slot for the output hook make ten options. The slots only point
    // into texts and hook, so both must stay alive and unchanged until JNI_CreateJavaVM returns.
    std::vector<JavaVMOption> options(texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = &texts[i][0];
        options[i].extraInfo = nullptr;
    }
    char hook[] = "vfprintf";
    options.back().optionString = hook;
    options.back().extraInfo = reinterpret_cast<void*>(&captureOutput);
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        std::fprintf(stderr, "the Java VM did not start (%d): %s\n", static_cast<int>(rc), javaVmOutput().c_str());
        return nullptr;
    }
    return vm;
}

// Returns a local reference that the caller deletes, or null. A failed lookup leaves an exception
// pending, so it is printed and cleared here to keep the next JNI calls legal.
jclass findClass(const char* cls) {
    JNIEnv* env = testJniEnv();
    jclass klass = env->FindClass(cls);
    if (!klass) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    return klass;
}

jmethodID staticMethod(jclass klass, const char* method, const char* signature) {
    JNIEnv* env = testJniEnv();
    jmethodID id = env->GetStaticMethodID(klass, method, signature);
    if (!id) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    return id;
}

// Copies the bytes out and deletes the caller's reference, so the array must not be used
// afterwards. A null array, as after a call that threw, gives an empty string.
std::string bytesOf(JNIEnv* env, jbyteArray array) {
    if (!array) return "";
    std::string bytes(static_cast<std::size_t>(env->GetArrayLength(array)), '\0');
    if (!bytes.empty()) {
        env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(&bytes[0]));
    }
    env->DeleteLocalRef(array);
    return bytes;
}

void checkException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

}  // namespace

JavaVM* testJavaVm() {
    // The function static runs startVm once even if threads race here. A failed start is
    // remembered as null and not tried again.
    static JavaVM* vm = startVm();
    return vm;
}

JNIEnv* testJniEnv() {
    JavaVM* vm = testJavaVm();
    void* env = nullptr;
    // GetEnv attaches nothing: a thread the VM does not know gets null.
    if (!vm || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

std::string javaVmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_output;
}

std::string callJavaString(const char* cls, const char* method) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    jmethodID id = klass ? staticMethod(klass, method, "()Ljava/lang/String;") : nullptr;
    if (!id) return "<no method>";
    jstring text = static_cast<jstring>(env->CallStaticObjectMethod(klass, id));
    checkException(env);  // before any other call
    std::string result;
    if (text) {
        // JNI hands out modified UTF-8 here, where U+0000 takes two bytes and an emoji becomes two
        // surrogates of three bytes each, hence the limit to ASCII.
        const char* chars = env->GetStringUTFChars(text, nullptr);
        result = chars;
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(klass);
    return result;
}

void callJavaVoid(const char* cls, const char* method) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    if (jmethodID id = klass ? staticMethod(klass, method, "()V") : nullptr) env->CallStaticVoidMethod(klass, id);
    checkException(env);
    env->DeleteLocalRef(klass);
}

void callJavaVoidBool(const char* cls, const char* method, bool value) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    if (jmethodID id = klass ? staticMethod(klass, method, "(Z)V") : nullptr) {
        env->CallStaticVoidMethod(klass, id, value ? JNI_TRUE : JNI_FALSE);
    }
    checkException(env);
    env->DeleteLocalRef(klass);
}

void callJavaVoidInt(const char* cls, const char* method, int value) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    if (jmethodID id = klass ? staticMethod(klass, method, "(I)V") : nullptr) {
        env->CallStaticVoidMethod(klass, id, static_cast<jint>(value));
    }
    checkException(env);
    env->DeleteLocalRef(klass);
}

int callJavaInt(const char* cls, const char* method) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    // Stays -1 when the class or the method is missing.
    jint value = -1;
    if (jmethodID id = klass ? staticMethod(klass, method, "()I") : nullptr) {
        value = env->CallStaticIntMethod(klass, id);
        checkException(env);
    }
    env->DeleteLocalRef(klass);
    return value;
}

std::string callJavaBytes(const char* cls, const char* method) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass(cls);
    std::string bytes;
    if (jmethodID id = klass ? staticMethod(klass, method, "()[B") : nullptr) {
        jobject array = env->CallStaticObjectMethod(klass, id);
        // Has to come before bytesOf, whose array calls are not allowed while an exception is
        // pending.
        checkException(env);
        bytes = bytesOf(env, static_cast<jbyteArray>(array));
    }
    env->DeleteLocalRef(klass);
    return bytes;
}

std::string javaEncipher(const std::string& plain, const std::string& key) {
    JNIEnv* env = testJniEnv();
    jclass klass = findClass("com/quibly/QuiblyPlayer/Quibly");
    jmethodID id = klass ? staticMethod(klass, "encipher", "([B[B)[B") : nullptr;
    if (!id) return "";
    // Both arrays are filled by explicit length, so zero bytes in the text or the key survive.
    jbyteArray a = env->NewByteArray(static_cast<jsize>(plain.size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(plain.size()), reinterpret_cast<const jbyte*>(plain.data()));
    jbyteArray b = env->NewByteArray(static_cast<jsize>(key.size()));
    env->SetByteArrayRegion(b, 0, static_cast<jsize>(key.size()), reinterpret_cast<const jbyte*>(key.data()));
    jobject array = env->CallStaticObjectMethod(klass, id, a, b);
    checkException(env);
    std::string bytes = bytesOf(env, static_cast<jbyteArray>(array));
    env->DeleteLocalRef(a);
    env->DeleteLocalRef(b);
    env->DeleteLocalRef(klass);
    return bytes;
}

}  // namespace quibly_test
