// The kit that block rows are written with: typed continuation data.
#include <gtest/gtest.h>

#include "engine/Boxed.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Script.h"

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
