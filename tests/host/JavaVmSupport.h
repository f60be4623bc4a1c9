#pragma once
// The one Java VM of the host test program, started on first use with the
// test host's classes and JNI checking, plus plain JNI helpers that read the
// Java side without going through the bridge under test.

#include <jni.h>

#include <string>

namespace quibly_test {

// None when the VM could not start (the reason is printed).
JavaVM* testJavaVm();
JNIEnv* testJniEnv();
// Everything the VM printed so far (its warnings included).
std::string javaVmOutput();

// Static calls for the tests' own use; ASCII texts only.
std::string callJavaString(const char* cls, const char* method);
void callJavaVoid(const char* cls, const char* method);
void callJavaVoidBool(const char* cls, const char* method, bool value);
void callJavaVoidInt(const char* cls, const char* method, int value);
int callJavaInt(const char* cls, const char* method);
std::string callJavaBytes(const char* cls, const char* method);
std::string javaEncipher(const std::string& plain, const std::string& key);

}  // namespace quibly_test
