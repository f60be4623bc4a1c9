// Unpacking archives made here with minizip's writer, into a fresh folder per
// test: a project unpacked exactly, hostile entries refused with nothing
// written outside the target, caps that end a bomb in failure with nothing
// left, damaged and empty archives.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "data/CppUtil.h"
#include "engine/Log.h"
#include "runtime/Utils.h"
#include "support/TestSupport.h"
#include "support/ZipWriter.h"

using quibly_test::ZipWriter;
using runtime::Utils;

namespace {

// Relative path -> what is there: a file's bytes, "<folder>" or "-> target".
using Tree = std::map<std::string, std::string>;

void listInto(const std::string& base, const std::string& relative, Tree& tree) {
    DIR* dir = opendir((base + relative).c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative + name;
        struct stat status;
        if (lstat((base + path).c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            tree[path + "/"] = "<folder>";
            listInto(base, path + "/", tree);
        } else if (S_ISLNK(status.st_mode)) {
            char target[4096];
            ssize_t n = readlink((base + path).c_str(), target, sizeof target);
            tree[path] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else {
            tree[path] = quibly_test::readFile(base + path);
        }
    }
    closedir(dir);
}

Tree listTree(const std::string& folder) {
    Tree tree;
    listInto(Utils::ensureDirPathIsValid(folder), "", tree);
    return tree;
}

std::vector<std::string> g_noBackup;

class UtilsArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = quibly_test::makeTempDir() + "/";
        target = base + "target/";
        zip = base + "archive.zip";
        g_noBackup.clear();
        Utils::setNoBackupHook([](const std::string& path) { g_noBackup.push_back(path); });
    }
    void TearDown() override {
        Utils::setNoBackupHook(&data::CppUtil::setNoBackup);
        quibly_test::removeTree(base);
    }
    // Everything under the test's folder but the archive and the target.
    Tree outside() {
        Tree tree = listTree(base);
        for (auto it = tree.begin(); it != tree.end();) {
            bool ours = it->first == "archive.zip" || it->first.rfind("target/", 0) == 0;
            it = ours ? tree.erase(it) : std::next(it);
        }
        return tree;
    }

    std::string base, target, zip;
};

TEST_F(UtilsArchiveTest, AProjectArchiveIsUnpackedExactly) {
    std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::string big(200000, 'q');
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.addFolder("1234/"));
        ASSERT_TRUE(writer.add("1234/index.json", "{\"name\":\"Jump\"}"));
        ASSERT_TRUE(writer.add("1234/media/pic.png", picture, ZipWriter::FILE_MODE, 0));  // stored, not deflated
        ASSERT_TRUE(writer.add("1234/sounds/deep/beep.wav", big));  // folders without entries of their own
        ASSERT_TRUE(writer.add("1234/empty.txt", ""));
    }
    ASSERT_TRUE(Utils::unzip(target, zip));
    Tree expected = {
        {"1234/", "<folder>"},           {"1234/index.json", "{\"name\":\"Jump\"}"},
        {"1234/media/", "<folder>"},     {"1234/media/pic.png", picture},
        {"1234/sounds/", "<folder>"},    {"1234/sounds/deep/", "<folder>"},
        {"1234/sounds/deep/beep.wav", big}, {"1234/empty.txt", ""},
    };
    EXPECT_EQ(listTree(target), expected);
    EXPECT_EQ(outside(), Tree());
    // Every folder and file made is kept out of backups, the target too.
    std::vector<std::string> made = {target,
                                     target + "1234/",
                                     target + "1234/index.json",
                                     target + "1234/media/",
                                     target + "1234/media/pic.png",
                                     target + "1234/sounds/",
                                     target + "1234/sounds/deep/",
                                     target + "1234/sounds/deep/beep.wav",
                                     target + "1234/empty.txt"};
    EXPECT_EQ(g_noBackup, made);

    // The folder is taken as a folder even without its final "/", and an
    // unpacking over an earlier one replaces the files.
    quibly_test::writeFile(target + "1234/index.json", "old");
    ASSERT_TRUE(Utils::unzip(base + "target", zip));
    EXPECT_EQ(listTree(target), expected);
}

TEST_F(UtilsArchiveTest, HostileEntriesAreRefusedAndNothingIsWrittenOutside) {
    struct Case {
        const char* what;
        std::string name;
        std::string data;
        unsigned mode;
    };
    const std::string absolute = base + "absolute.txt";
    const std::vector<Case> cases = {
        {"parent", "../x.txt", "evil", ZipWriter::FILE_MODE},
        {"parent inside", "a/../../x.txt", "evil", ZipWriter::FILE_MODE},
        {"parent folder", "../up/", "", ZipWriter::FOLDER_MODE},
        {"absolute", absolute, "evil", ZipWriter::FILE_MODE},
        {"backslash parent", "..\\x.txt", "evil", ZipWriter::FILE_MODE},
        {"backslash inside", "a\\..\\..\\x.txt", "evil", ZipWriter::FILE_MODE},
        {"dot", "./x.txt", "evil", ZipWriter::FILE_MODE},
        {"empty piece", "a//x.txt", "evil", ZipWriter::FILE_MODE},
        {"control character", "a\x01x.txt", "evil", ZipWriter::FILE_MODE},
        {"newline", "a\nx.txt", "evil", ZipWriter::FILE_MODE},
        {"NUL", "aNULx.txt", "evil", ZipWriter::FILE_MODE},  // patched below
        {"piece too long", std::string(300, 'p') + "/x.txt", "evil", ZipWriter::FILE_MODE},
        {"name too long", std::string(2100, 'a') + "/" + std::string(2100, 'b'), "evil", ZipWriter::FILE_MODE},
        {"link out", "link", base, ZipWriter::LINK_MODE},
        {"special file", "fifo", "", ZipWriter::FIFO_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ZipWriter writer(zip);
            ASSERT_TRUE(writer.add(c.name, c.data, c.mode, c.mode == ZipWriter::FILE_MODE ? Z_DEFLATED : 0));
            // Through the refused link, were it made: must land inside.
            ASSERT_TRUE(writer.add("link/x.txt", "inside"));
            ASSERT_TRUE(writer.add("ok.txt", "fine"));
        }
        if (c.name == "aNULx.txt") quibly_test::patchBytes(zip, "aNULx.txt", std::string("a\0\0\0x.txt", 9));
        engine::ScopedLogCapture log;
        EXPECT_TRUE(Utils::unzip(target, zip));  // the other entries are unpacked
        EXPECT_TRUE(log.contains("unzip: refused the entry"));
        Tree expected = {{"link/", "<folder>"}, {"link/x.txt", "inside"}, {"ok.txt", "fine"}};
        EXPECT_EQ(listTree(target), expected);
        EXPECT_EQ(outside(), Tree());
        EXPECT_FALSE(Utils::fileExists(absolute));
        Utils::removeDir(target);
    }
}

TEST_F(UtilsArchiveTest, ExistingLinksInTheTargetAreNotFollowed) {
    ASSERT_TRUE(Utils::makeDir(base + "elsewhere"));
    quibly_test::writeFile(base + "elsewhere/victim.txt", "precious");
    ASSERT_TRUE(Utils::makeDir(target));
    ASSERT_EQ(symlink((base + "elsewhere").c_str(), (target + "folder").c_str()), 0);
    ASSERT_EQ(symlink((base + "elsewhere/victim.txt").c_str(), (target + "file.txt").c_str()), 0);
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("folder/victim.txt", "overwritten"));
        ASSERT_TRUE(writer.add("folder/new.txt", "planted"));
        ASSERT_TRUE(writer.add("file.txt", "overwritten"));
        ASSERT_TRUE(writer.add("ok.txt", "fine"));
    }
    EXPECT_TRUE(Utils::unzip(target, zip));
    Tree elsewhere = {{"victim.txt", "precious"}};
    EXPECT_EQ(listTree(base + "elsewhere"), elsewhere);
    EXPECT_EQ(quibly_test::readFile(target + "ok.txt"), "fine");
}

TEST_F(UtilsArchiveTest, OnlyTheExpectedFolderWhenOneIsRequired) {
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("1234/index.json", "{}"));
        ASSERT_TRUE(writer.add("9999/index.json", "{}"));
        ASSERT_TRUE(writer.add("12345/index.json", "{}"));
        ASSERT_TRUE(writer.add("top.txt", "x"));
    }
    Utils::UnzipLimits limits;
    limits.requiredPrefix = "1234/";
    EXPECT_TRUE(Utils::unzip(target, zip, limits));
    Tree expected = {{"1234/", "<folder>"}, {"1234/index.json", "{}"}};
    EXPECT_EQ(listTree(target), expected);
}

TEST_F(UtilsArchiveTest, CapsEndABombInFailureWithNothingLeft) {
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;  // after a first small entry in a folder
        Utils::UnzipLimits limits;
    };
    Utils::UnzipLimits entryCap, totalCap, countCap;
    entryCap.maxEntryBytes = 1 << 20;
    totalCap.maxTotalBytes = 1 << 20;
    countCap.maxEntries = 4;
    const std::vector<Case> cases = {
        {"one entry past its cap", {2 << 20}, entryCap},
        {"entries together past the archive's cap", {600000, 600000}, totalCap},
        {"too many entries", {1, 1, 1, 1}, countCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ZipWriter writer(zip);
            ASSERT_TRUE(writer.add("pkg/first.txt", "first"));
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                ASSERT_TRUE(writer.add("pkg/deep/zeros" + std::to_string(i), std::string(c.sizes[i], '\0')));
            }
        }
        engine::ScopedLogCapture log;
        EXPECT_FALSE(Utils::unzip(target, zip, c.limits));
        EXPECT_FALSE(Utils::dirExists(target));  // made by the call, so taken back too
        EXPECT_EQ(outside(), Tree());
    }

    // An existing target stays, with what was in it before.
    ASSERT_TRUE(Utils::makeDir(target));
    quibly_test::writeFile(target + "mine.txt", "kept");
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("pkg/first.txt", "first"));
        ASSERT_TRUE(writer.add("pkg/zeros", std::string(2 << 20, '\0')));
    }
    EXPECT_FALSE(Utils::unzip(target, zip, entryCap));
    EXPECT_EQ(listTree(target), (Tree{{"mine.txt", "kept"}}));
}

TEST_F(UtilsArchiveTest, TheDefaultEntryCapStopsARealBomb) {
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("bomb", std::string((64 << 20) + 1, '\0')));
    }
    EXPECT_LT(Utils::fileSize(zip), 200000);  // a small download
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::dirExists(target));
}

TEST_F(UtilsArchiveTest, ClaimedSizesAreNotTrusted) {
    std::string data(300000, 'z');
    // Claiming less: the data past the claim is not unpacked, and the
    // checksum then fails the archive.
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("liar.bin", data));
    }
    quibly_test::patchClaimedSize(zip, "liar.bin", 10);
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::dirExists(target));

    // Claiming 3 GB sizes nothing: the real data is streamed as it comes.
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("huge-claim.bin", data));
    }
    quibly_test::patchClaimedSize(zip, "huge-claim.bin", 3u << 30);
    EXPECT_TRUE(Utils::unzip(target, zip));
    EXPECT_EQ(quibly_test::readFile(target + "huge-claim.bin"), data);
}

TEST_F(UtilsArchiveTest, DamagedArchivesFailAndLeaveNothing) {
    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("a/first.txt", "first entry"));
        ASSERT_TRUE(writer.add("a/second.txt", std::string(5000, 'x') + "tail of the second entry"));
    }
    const std::string whole = quibly_test::readFile(zip);

    // Cut short: the directory at the end is gone.
    quibly_test::writeFile(zip, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::dirExists(target));

    // A byte of the second entry's data changed: the first entry, already
    // unpacked, is taken back.
    std::string damaged = whole;
    std::size_t second = damaged.find("a/second.txt");
    damaged[second + 12 + 8] ^= 0x55;  // inside its compressed data
    quibly_test::writeFile(zip, damaged);
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::dirExists(target));
    EXPECT_EQ(outside(), Tree());
}

TEST_F(UtilsArchiveTest, EmptyAndMissingArchives) {
    // An archive with no entry is no package: minizip's reader does not open it.
    {
        ZipWriter writer(zip);
    }
    EXPECT_EQ(Utils::fileSize(zip), 22);
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::dirExists(target));

    // An empty file or no file is no archive; the file is removed either way.
    quibly_test::writeFile(zip, "");
    EXPECT_FALSE(Utils::unzip(target, zip));
    EXPECT_FALSE(Utils::unzipAndDeleteZipFile(target, zip));
    EXPECT_FALSE(Utils::fileExists(zip));
    EXPECT_FALSE(Utils::unzipAndDeleteZipFile(target, zip));

    {
        ZipWriter writer(zip);
        ASSERT_TRUE(writer.add("index.json", "{}"));
    }
    EXPECT_TRUE(Utils::unzipAndDeleteZipFile(target, zip));
    EXPECT_FALSE(Utils::fileExists(zip));
    EXPECT_EQ(quibly_test::readFile(target + "index.json"), "{}");

    // A file that is not an archive fails and goes as well.
    quibly_test::writeFile(zip, "this is not a zip file");
    EXPECT_FALSE(Utils::unzipAndDeleteZipFile(target, zip));
    EXPECT_FALSE(Utils::fileExists(zip));
}

}  // namespace
