#pragma once
// Loading the hand-written project folders of tests/fixtures into the runtime.

#include <string>

#include "engine/Core.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"
#include "runtime/Utils.h"
#include "runtime/RuntimeFrames.h"
#include "support/TestSupport.h"

namespace project_test {

inline std::string fixtureDir(const std::string& name) {
    return quibly_test::sourceDir() + "/tests/fixtures/" + name;
}

// As the player does: a fresh runtime for the folder, then its document.
inline bool loadFolder(const std::string& dir, std::string* error = nullptr) {
    runtime::Runtime::sharedInstance()->init(dir.c_str());
    std::string text = quibly_test::readFile(dir + "/index.json");
    runtime::Utils::decryptJson(text);
    return runtime::Serialize::deserialize(text, error);
}

inline bool loadProject(const std::string& name) { return loadFolder(fixtureDir("projects/" + name)); }

// Reads a document text into the runtime, the project folder being `dir`.
inline bool loadText(const std::string& text, const std::string& dir = "/tmp/quibly-no-project") {
    runtime::Runtime::sharedInstance()->init(dir.c_str());
    return runtime::Serialize::deserialize(text);
}

// One frame of the player's loop on the virtual clock.
inline void stepFrame() { quibly_test::runtimeFrames(1); }

}  // namespace project_test
