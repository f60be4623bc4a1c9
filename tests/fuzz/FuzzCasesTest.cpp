// Replays every kept input of every fuzz target: the seeds under fuzz/seeds/
// and the inputs that once failed, kept under tests/fuzz/cases/<target>/.
// Under the checked build a crash, a leak or a sanitizer report fails the
// program; a broken invariant aborts it with its message.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/Core.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string path = dir + "/" + e->d_name;
            struct stat st;
            if (e->d_name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> foldersIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            struct stat st;
            if (e->d_name[0] != '.' && stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

const std::string CASES = quibly_test::sourceDir() + "/tests/fuzz/cases";
const std::string SEEDS = quibly_test::sourceDir() + "/fuzz/seeds";

class FuzzCases : public ::testing::TestWithParam<quibly_fuzz::Target> {};

TEST_P(FuzzCases, Replay) {
    quibly_fuzz::prepareEngine();
    const quibly_fuzz::Target& target = GetParam();
    std::vector<std::string> files = filesIn(SEEDS + "/" + target.name);
    const std::vector<std::string> kept = filesIn(CASES + "/" + target.name);
    files.insert(files.end(), kept.begin(), kept.end());
    EXPECT_FALSE(files.empty()) << "no seeds for " << target.name;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = quibly_test::readFile(file);
        engine::ScopedLogCapture log;  // what the input makes the code log is not shown
        quibly_fuzz::runOne(target, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCases, ::testing::ValuesIn(quibly_fuzz::targets()),
                         [](const ::testing::TestParamInfo<quibly_fuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

// A kept input in a folder no target reads would never be replayed.
TEST(FuzzCasesLayout, EveryFolderNamesATarget) {
    for (const std::string& root : {CASES, SEEDS}) {
        for (const std::string& name : foldersIn(root)) {
            EXPECT_NE(quibly_fuzz::findTarget(name), nullptr) << root << "/" << name;
        }
    }
}

}  // namespace
