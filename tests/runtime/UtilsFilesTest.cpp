// The file and folder helpers on real folders, one fresh folder per test:
// removal and pruning that never follow a link out of the folder, the
// oldest-folder choice with equal and future times, and whole-file writes
// that replace a file in one step and report a failure.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "data/CppUtil.h"
#include "engine/Log.h"
#include "runtime/Utils.h"
#include "support/TestSupport.h"

using runtime::Utils;

namespace {

// Gives each test a fresh temporary folder and removes it afterwards with all that is in it. The
// base path ends in "/", so tests append names to it directly, and whatever a test makes must lie
// under it to be cleaned up.
class UtilsFilesTest : public ::testing::Test {
protected:
    void SetUp() override { base = quibly_test::makeTempDir() + "/"; }
    void TearDown() override { quibly_test::removeTree(base); }

    // A folder with one file in it, its modification time set (seconds since 1970).
    void makeFolder(const std::string& path, time_t mtime) {
        // An ASSERT in a helper returns from the helper only. If the folder cannot be made, the
        // test is marked failed but its body goes on.
        ASSERT_TRUE(Utils::makeDir(path));
        quibly_test::writeFile(path + "/file.txt", "x");
        // Set last, because creating the file inside changes the folder's own modification time.
        // In the other order each folder would carry the current time.
        setTime(path, mtime);
    }
    static void setTime(const std::string& path, time_t mtime) {
        // The pair is access time, then modification time. The nanoseconds are zero, so folders
        // given the same second have exactly equal times.
        timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // Names of the folder's entries in directory order.
    static std::vector<std::string> entries(const std::string& folder) {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        // A folder that cannot be opened ends the loop at once and gives an empty list.
        while (struct dirent* entry = dir ? readdir(dir) : nullptr) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        if (dir) closedir(dir);
        return names;
    }

    std::string base;
};

TEST_F(UtilsFilesTest, ExistenceSizesAndFolders) {
    quibly_test::writeFile(base + "five.txt", "12345");
    EXPECT_TRUE(Utils::fileExists(base + "five.txt"));
    EXPECT_TRUE(Utils::fileExists(base));  // a folder counts
    EXPECT_FALSE(Utils::fileExists(base + "none.txt"));
    EXPECT_TRUE(Utils::dirExists(base));
    EXPECT_FALSE(Utils::dirExists(base + "five.txt"));
    EXPECT_EQ(Utils::fileSize(base + "five.txt"), 5);
    EXPECT_EQ(Utils::fileSize(base + "none.txt"), 0);
    // A folder has a size of its own in the file system, yet the helper reports 0, the same as for
    // a missing file.
    EXPECT_EQ(Utils::fileSize(base), 0);

    EXPECT_TRUE(Utils::makeDir(base + "one"));
    EXPECT_FALSE(Utils::makeDir(base + "one"));  // already there
    EXPECT_FALSE(Utils::makeDir(base + "no/such/parent"));
    struct stat status;
    ASSERT_EQ(stat((base + "one").c_str(), &status), 0);
    // The mask can only be read by setting it, so the lambda sets 0 and puts the old value
    // straight back. With a mask of 022 the expected mode is 0775 & ~022 = 0755.
    EXPECT_EQ(status.st_mode & 0777, 0775 & ~[] { mode_t m = umask(0); umask(m); return m; }());

    // The doubled and the final slash make no folders of their own: the result is a/b/c.
    Utils::makeDirRecursive(base, "a/b//c/");
    EXPECT_TRUE(Utils::dirExists(base + "a/b/c"));
    Utils::makeDirRecursive(base, "a/b/d");  // existing pieces are fine
    EXPECT_TRUE(Utils::dirExists(base + "a/b/d"));

    std::vector<std::string> marked;
    static std::vector<std::string>* s_marked = &marked;
    Utils::setNoBackupHook([](const std::string& path) { s_marked->push_back(path); });
    // Of these three calls only the first marks the path. The second succeeds because the folder
    // is there but asks for no mark, and the third fails, so there is nothing to mark.
    EXPECT_TRUE(Utils::ensureDir(base + "kept", true));
    EXPECT_TRUE(Utils::ensureDir(base + "kept", false));
    EXPECT_FALSE(Utils::ensureDir(base + "no/such/kept", true));
    // The hook is shared by the whole process. It is put back so that later calls no longer reach
    // this test's local vector.
    Utils::setNoBackupHook(&data::CppUtil::setNoBackup);
    EXPECT_EQ(marked, std::vector<std::string>{base + "kept"});

    for (const auto& c : std::vector<std::pair<std::string, std::string>>{{"", "/"}, {"a", "a/"}, {"a/", "a/"}, {"/x/y", "/x/y/"}}) {
        EXPECT_EQ(Utils::ensureDirPathIsValid(c.first), c.second);
    }

    EXPECT_TRUE(Utils::removeFileFromDir(base, "five.txt"));
    EXPECT_FALSE(Utils::fileExists(base + "five.txt"));
    EXPECT_FALSE(Utils::removeFile(base + "five.txt"));
}

TEST_F(UtilsFilesTest, RemovingAFolderNeverFollowsALinkOutOfIt) {
    ASSERT_TRUE(Utils::makeDir(base + "outside"));
    quibly_test::writeFile(base + "outside/precious.txt", "keep me");
    Utils::makeDirRecursive(base, "doomed/inner/deeper");
    quibly_test::writeFile(base + "doomed/a.txt", "a");
    quibly_test::writeFile(base + "doomed/inner/deeper/b.txt", "b");
    // This link sits a level down, so the recursive part of the removal has to tell links from
    // folders too, not just the top level.
    ASSERT_EQ(symlink((base + "outside").c_str(), (base + "doomed/inner/to-folder").c_str()), 0);
    ASSERT_EQ(symlink((base + "outside/precious.txt").c_str(), (base + "doomed/to-file").c_str()), 0);
    // A link to nothing still has to be unlinked: an entry left behind would keep its parent
    // folder from being removed.
    ASSERT_EQ(symlink("/no/such/place", (base + "doomed/dangling").c_str()), 0);

    EXPECT_TRUE(Utils::removeDir(base + "doomed/"));
    EXPECT_FALSE(Utils::fileExists(base + "doomed"));
    EXPECT_EQ(quibly_test::readFile(base + "outside/precious.txt"), "keep me");

    // A link in place of the folder is left, and so is what it points at.
    ASSERT_EQ(symlink((base + "outside").c_str(), (base + "alias").c_str()), 0);
    // Both spellings matter, since a final slash makes the system resolve the link and see the
    // folder behind it.
    EXPECT_FALSE(Utils::removeDir(base + "alias/"));
    EXPECT_FALSE(Utils::removeDir(base + "alias"));
    EXPECT_EQ(quibly_test::readFile(base + "outside/precious.txt"), "keep me");
    EXPECT_FALSE(Utils::removeDir(base + "missing/"));
}

TEST_F(UtilsFilesTest, CountingSubFolders) {
    ASSERT_TRUE(Utils::makeDir(base + "f"));
    EXPECT_EQ(Utils::numDirsInDir(base + "f/"), 0);
    EXPECT_FALSE(Utils::hasSubDir(base + "f/"));
    quibly_test::writeFile(base + "f/file.txt", "x");
    // The link points at a real folder, so a count that followed links would give 1 here.
    ASSERT_EQ(symlink(base.c_str(), (base + "f/link").c_str()), 0);
    EXPECT_EQ(Utils::numDirsInDir(base + "f/"), 0);  // files and links are not folders
    ASSERT_TRUE(Utils::makeDir(base + "f/one"));
    ASSERT_TRUE(Utils::makeDir(base + "f/two"));
    EXPECT_EQ(Utils::numDirsInDir(base + "f/"), 2);
    EXPECT_TRUE(Utils::hasSubDir(base + "f/"));
    EXPECT_EQ(Utils::numDirsInDir(base + "missing/"), 0);
}

TEST_F(UtilsFilesTest, TheOldestFolderGoes) {
    const time_t now = time(nullptr);
    const std::string f = base + "f/";
    ASSERT_TRUE(Utils::makeDir(f));
    makeFolder(f + "old", 1000000000);
    makeFolder(f + "older", 900000000);
    makeFolder(f + "future", now + 86400);
    makeFolder(f + "newer", now - 60);
    // A link to an even older folder elsewhere is never taken for one of ours.
    makeFolder(base + "ancient", 100000000);
    ASSERT_EQ(symlink((base + "ancient").c_str(), (f + "link").c_str()), 0);

    // The three successful calls remove "older", then "newer" while "old" is excluded, then "old"
    // itself.
    EXPECT_TRUE(Utils::deleteOldestDirInDir(f, ""));
    EXPECT_FALSE(Utils::dirExists(f + "older"));
    EXPECT_TRUE(Utils::deleteOldestDirInDir(f, "old"));  // excluded: the next one goes
    EXPECT_FALSE(Utils::dirExists(f + "newer"));
    EXPECT_TRUE(Utils::dirExists(f + "old"));
    EXPECT_TRUE(Utils::deleteOldestDirInDir(f, ""));
    EXPECT_FALSE(Utils::dirExists(f + "old"));
    // Only the future one is left: it is never chosen.
    EXPECT_FALSE(Utils::deleteOldestDirInDir(f, ""));
    EXPECT_TRUE(Utils::dirExists(f + "future"));
    EXPECT_TRUE(Utils::fileExists(base + "ancient/file.txt"));
    EXPECT_FALSE(Utils::deleteOldestDirInDir(base + "missing/", ""));
}

TEST_F(UtilsFilesTest, OfEqualTimesTheOneMetLastGoes) {
    const std::string f = base + "f/";
    ASSERT_TRUE(Utils::makeDir(f));
    for (const char* name : {"a", "b", "c", "d"}) makeFolder(f + name, 1200000000);
    // Directory order depends on the file system, so it is read before the deletion instead of
    // being assumed to be a to d.
    std::vector<std::string> order = entries(f);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE(Utils::deleteOldestDirInDir(f, ""));
    EXPECT_FALSE(Utils::dirExists(f + order.back()));
    EXPECT_EQ(Utils::numDirsInDir(f), 3);
}

TEST_F(UtilsFilesTest, KeepingTheMostRecentFolders) {
    const std::string f = base + "f/";
    ASSERT_TRUE(Utils::makeDir(f));
    makeFolder(f + "p1", 1000);
    makeFolder(f + "p2", 2000);
    makeFolder(f + "p3", 3000);
    makeFolder(f + "p4", 4000);
    makeFolder(f + "p5", 5000);
    // The excluded folder counts towards the limit: of five folders two must go, and with p1
    // spared those are p2 and p3, leaving p1, p4 and p5.
    Utils::limitSubdirsToMostRecentExcluding(f, "p1", 3);  // the oldest is the one playing
    EXPECT_EQ(Utils::numDirsInDir(f), 3);
    EXPECT_TRUE(Utils::dirExists(f + "p1"));
    EXPECT_FALSE(Utils::dirExists(f + "p2"));
    EXPECT_FALSE(Utils::dirExists(f + "p3"));
    EXPECT_TRUE(Utils::dirExists(f + "p5"));

    engine::ScopedLogCapture log;
    // A limit of 1 is refused with a log message and nothing is removed, so the count below is
    // still 3.
    Utils::limitSubdirsToMostRecentExcluding(f, "p1", 1);
    EXPECT_TRUE(log.contains("iCount must be greater than one because we are excluding one subdir"));
    EXPECT_EQ(Utils::numDirsInDir(f), 3);
}

TEST_F(UtilsFilesTest, WholeFileWritesReplaceInOneStepAndReportFailures) {
    ASSERT_TRUE(Utils::writeFileWithValue(base, "summary.json", "{\"v\":1}", "summary"));
    EXPECT_EQ(quibly_test::readFile(base + "summary.json"), "{\"v\":1}");
    // The new text is shorter than the old, so an overwrite without truncation would leave a tail
    // behind.
    ASSERT_TRUE(Utils::writeFileWithValue(base, "summary.json", "{}", "summary"));
    EXPECT_EQ(quibly_test::readFile(base + "summary.json"), "{}");
    ASSERT_TRUE(Utils::writeFileWithValue(base, "empty.txt", "", "marker"));
    EXPECT_EQ(Utils::fileSize(base + "empty.txt"), 0);
    EXPECT_EQ(entries(base).size(), 2u);  // no scratch file left behind

    // A link in the file's place is replaced, not written through.
    ASSERT_TRUE(Utils::makeDir(base + "outside"));
    quibly_test::writeFile(base + "outside/victim.txt", "precious");
    ASSERT_EQ(symlink((base + "outside/victim.txt").c_str(), (base + "remote.txt").c_str()), 0);
    ASSERT_TRUE(Utils::writeFileWithValue(base, "remote.txt", "new", "marker"));
    EXPECT_EQ(quibly_test::readFile(base + "outside/victim.txt"), "precious");
    EXPECT_EQ(quibly_test::readFile(base + "remote.txt"), "new");

    engine::ScopedLogCapture log;
    EXPECT_FALSE(Utils::writeFileWithValue(base + "missing/", "x.txt", "x", "the children list"));
    // The failure gives exactly one log line, which names both the full path and the description
    // passed as the last argument.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(base + "missing/x.txt"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("the children list"), std::string::npos);

    // A folder in the file's place: the old content stays, nothing is left over.
    ASSERT_TRUE(Utils::makeDir(base + "taken"));
    EXPECT_FALSE(Utils::writeFileWithValue(base, "taken", "x", "summary"));
    EXPECT_TRUE(Utils::dirExists(base + "taken"));
    // The five are summary.json, empty.txt, outside, remote.txt and taken. A scratch file, or a
    // "missing" folder made by the failed write, would raise the count.
    EXPECT_EQ(entries(base).size(), 5u);
}

}  // namespace
