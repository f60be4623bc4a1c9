// Saved skeleton characters in the device database: six are kept, a seventh
// saved in the same second takes the oldest one's place (and only it), and
// each comes back with its id, type and parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Characters.h"
#include "data/Db.h"
#include "data/StoreFixture.h"
#include "data/StoreLayout.h"
#include "engine/Boxed.h"

namespace {

class CharactersTest : public quibly_test::StoreTest {
protected:
    // "type:head" of every saved character, oldest first.
    std::vector<std::string> saved() {
        std::vector<std::string> list;
        engine::Array* characters = data::Characters::getCharacters();
        for (std::size_t i = 0; i < characters->count(); ++i) {
            auto* c = characters->at<engine::Dictionary>(i);
            auto* parts = c->get<engine::Dictionary>("parts");
            auto* head = parts ? parts->get<engine::String>("head") : nullptr;
            list.push_back(c->get<engine::String>("type")->getString() + ":" + (head ? head->getString() : "-"));
        }
        return list;
    }
    std::string idAt(std::size_t i) {
        return data::Characters::getCharacters()->at<engine::Dictionary>(i)->get<engine::String>("id")->getString();
    }
};

TEST_F(CharactersTest, SevenSavedInOneFrameKeepTheLatestSix) {
    for (int i = 1; i <= 7; ++i) {
        engine::Dictionary* parts = engine::Dictionary::create();
        parts->setObject(engine::String::create("hat" + std::to_string(i)), "head");
        parts->setObject(engine::String::create("plain"), "body");
        ASSERT_TRUE(data::Characters::addCharacter("Male", parts));
    }
    EXPECT_EQ(saved(), (std::vector<std::string>{"Male:hat2", "Male:hat3", "Male:hat4", "Male:hat5", "Male:hat6",
                                                 "Male:hat7"}));
    // Deleting by id; the parts come back as texts in their order.
    ASSERT_TRUE(data::Characters::deleteCharacter(idAt(0).c_str()));
    EXPECT_EQ(saved().front(), "Male:hat3");
    auto* parts = data::Characters::getCharacters()->at<engine::Dictionary>(0)->get<engine::Dictionary>("parts");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->count(), 2u);
    EXPECT_EQ(parts->get<engine::String>("body")->getString(), "plain");
}

TEST_F(CharactersTest, JsonIsCompactAndRowsThatAreNoCharacterAreLeftOut) {
    engine::Dictionary* parts = engine::Dictionary::create();
    parts->setObject(engine::String::create("pirate \"red\""), "head");
    parts->setObject(engine::Integer::create(3), "size");
    EXPECT_EQ(data::Characters::toJson("Troll", parts),
              "{\"type\":\"Troll\",\"parts\":{\"head\":\"pirate \\\"red\\\"\",\"size\":\"3\"}}");
    EXPECT_EQ(data::Characters::toJson("Tiny", nullptr), "{\"type\":\"Tiny\",\"parts\":{}}");

    ASSERT_TRUE(data::Characters::addCharacter("not json"));
    ASSERT_TRUE(data::Characters::addCharacter("{\"type\":7,\"parts\":{}}"));
    ASSERT_TRUE(data::Characters::addCharacter(data::Characters::toJson("Troll", parts).c_str()));
    EXPECT_EQ(saved(), std::vector<std::string>{"Troll:pirate \"red\""});
}

}  // namespace
