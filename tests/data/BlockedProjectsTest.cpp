// The reported projects, kept in the preferences of a fresh writable folder.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "data/BlockedProjects.h"
#include "data/Prefs.h"
#include "data/StoreFixture.h"

using data::BlockedProjects;
using data::Prefs;

namespace {

using BlockedProjectsTest = quibly_test::StoreTest;

TEST_F(BlockedProjectsTest, TheLastFifteenAreKeptAcrossARestart) {
    EXPECT_TRUE(BlockedProjects().getIds().empty());
    {
        BlockedProjects blocked;
        for (int id = 1; id <= 16; ++id) EXPECT_TRUE(blocked.block(std::to_string(id)));
        EXPECT_EQ(blocked.getIds().size(), BlockedProjects::MAX_BLOCKED_PROJECTS);
    }
    restart();
    BlockedProjects blocked;
    EXPECT_FALSE(blocked.isBlocked("1"));
    EXPECT_TRUE(blocked.isBlocked("2"));
    EXPECT_TRUE(blocked.isBlocked("16"));
    EXPECT_FALSE(blocked.isBlocked("1 "));
    EXPECT_FALSE(blocked.isBlocked(""));
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::PUBLISHED_BLOCKED), "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
}

TEST_F(BlockedProjectsTest, ARepeatedIdIsStoredTwiceAndClearEmptiesTheList) {
    BlockedProjects blocked;
    blocked.block("abc");
    blocked.block("abc");
    blocked.block("abcd");
    EXPECT_EQ(blocked.getIds(), (std::list<std::string>{"abc", "abc", "abcd"}));
    EXPECT_FALSE(blocked.isBlocked("ab"));
    restart();
    EXPECT_EQ(BlockedProjects().getIds(), (std::list<std::string>{"abc", "abc", "abcd"}));

    BlockedProjects again;
    EXPECT_TRUE(again.clear());
    restart();
    EXPECT_TRUE(BlockedProjects().getIds().empty());
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::PUBLISHED_BLOCKED, "(none)"), "");
}

}  // namespace
