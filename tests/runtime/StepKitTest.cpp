// The kit that block rows are written with: typed continuation data, and
// the name comparison of remembered variable places.
#include <gtest/gtest.h>

#include "engine/Boxed.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Script.h"
#include "runtime/VariableSlots.h"

using namespace runtime;
using namespace quibly_test;

namespace {

struct Counter : StepData<Counter> {
    int left = 3;
};

}  // namespace

using StepKit = RuntimeTest;

TEST_F(StepKit, ContinuationDataIsMadeAndReadAsItsType) {
    Script* script = Script::create(actor("Cat", {}), nullptr);
    EXPECT_FALSE(script->hasData());
    EXPECT_EQ(script->dataAs<Counter>(), nullptr);
    Counter* made = script->makeData<Counter>();
    EXPECT_EQ(made->left, 3);  // members start as the struct says
    EXPECT_TRUE(script->hasData());
    EXPECT_EQ(script->dataAs<Counter>(), made);
    script->makeData<engine::Double>(2.5);
    EXPECT_EQ(script->dataAs<engine::Double>()->getValue(), 2.5);
#ifdef QUIBLY_CHECKED
    // A row reading another row's data.
    EXPECT_DEATH(script->dataAs<Counter>(), "continuation data of another type");
#endif
}

TEST(VariableSlotNames, CompareAsTextAtEveryLengthAndPlace) {
    // Every length up to past two words, equal and differing at each place
    // (first, middle, last byte, and each byte in between).
    for (std::size_t n = 0; n <= 20; ++n) {
        std::string a(n, 'x');
        for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i);
        std::string same(a);
        EXPECT_TRUE(VariableSlotCache::sameName(a, same)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string other(a);
            other[i] = '#';
            EXPECT_FALSE(VariableSlotCache::sameName(a, other)) << n << " at " << i;
        }
        EXPECT_FALSE(VariableSlotCache::sameName(a, a + "z")) << n;
    }
    // Texts of one length held in storage of different sizes.
    std::string shortOne("counter");
    std::string roomy("counter");
    roomy.reserve(64);
    EXPECT_TRUE(VariableSlotCache::sameName(shortOne, roomy));
    roomy[6] = 's';
    EXPECT_FALSE(VariableSlotCache::sameName(shortOne, roomy));
}
