// A whole project folder run headless, as `quibly-player run` runs it: the
// input holds the project document and, after header lines, its level and
// library documents and media files:
//
//   index.json text
//   \n%%level N\n   the document of level N (1 to 9)
//   \n%%lib NAME\n  the library NAME (letters, digits, "_" and "-")
//   \n%%asset NAME\n a file of the assets folder (the same names)
//
// After a short run, what the writer makes of the loaded model must be a
// project the reader accepts again: a saved project is never lost.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "ProjectRunner.h"
#include "engine/FileUtils.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"

namespace quibly_fuzz {

namespace {

bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Splits the input into the folder's files, relative path → bytes.
std::vector<std::pair<std::string, std::string>> filesOf(const std::string& input) {
    static const std::string MARK = "\n%%";
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t at = input.find(MARK);
    files.emplace_back("index.json", input.substr(0, at));
    while (at != std::string::npos) {
        const std::size_t headerStart = at + MARK.size();
        const std::size_t headerEnd = input.find('\n', headerStart);
        if (headerEnd == std::string::npos) break;
        const std::string header = input.substr(headerStart, headerEnd - headerStart);
        at = input.find(MARK, headerEnd);
        const std::string body = input.substr(headerEnd + 1, at == std::string::npos ? std::string::npos : at - headerEnd - 1);
        const std::size_t space = header.find(' ');
        const std::string kind = header.substr(0, space);
        const std::string name = space == std::string::npos ? std::string() : header.substr(space + 1);
        if (kind == "level" && name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
            files.emplace_back("level/" + name + "/index.json", body);
        } else if (kind == "lib" && isPlainName(name)) {
            files.emplace_back("lib/" + name + ".json", body);
        } else if (kind == "asset" && isPlainName(name.substr(0, name.rfind('.'))) && name.size() < 48) {
            files.emplace_back("assets/" + name, body);
        }
    }
    return files;
}

}  // namespace

void writeProjectFolder(const std::string& input, const std::string& dir) {
    removeTree(dir);
    for (const char* sub : {"", "/level", "/lib", "/assets"}) mkdir((dir + sub).c_str(), 0755);
    for (const auto& [path, bytes] : filesOf(input)) {
        if (path.rfind("level/", 0) == 0) mkdir((dir + "/" + path.substr(0, 7)).c_str(), 0755);
        writeFile(dir + "/" + path, bytes);
    }
}

void fuzzProject(const uint8_t* data, std::size_t size) {
    const std::string dir = engine::FileUtils::instance().getWritablePath() + "project";
    writeProjectFolder(std::string(reinterpret_cast<const char*>(data), size), dir);

    const std::string state = dir + "/state.json";
    std::ostringstream out, err;
    const int rc = player::runCommand({dir, "--frames", "30", "--seed", "1", "--quiet", "--state", state}, out, err);
    FUZZ_CHECK(rc == 0 || rc == 2, "a run either ends or refuses the project: " + err.str());
    if (rc != 0) {
        FUZZ_CHECK(!err.str().empty(), "a refused project says why");
        return;
    }
    std::ifstream in(state, std::ios::binary);
    std::stringstream stateText;
    stateText << in.rdbuf();
    FUZZ_CHECK(runtime::BlockValue::fromJson(stateText.str()) != nullptr, "the state file is JSON");

    const std::string saved = runtime::Serialize::serializeToString();
    std::string error;
    FUZZ_CHECK(runtime::Serialize::checkDocument(saved, &error), "the written project reads back: " + error);
    FUZZ_CHECK(runtime::Serialize::deserialize(saved, &error), "the written project loads again: " + error);
    runtime::Runtime::sharedInstance()->reset();
}

}  // namespace quibly_fuzz
