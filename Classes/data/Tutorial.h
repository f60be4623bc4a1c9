#pragma once
// A project's tutorial notes: its steps in the order they were added. The
// player shows none; the model only carries them from load to save.

#include <cstddef>

#include "data/TutorialStep.h"
#include "engine/Array.h"
#include "engine/Ref.h"

namespace data {

class Tutorial : public engine::Ref {
public:
    static Tutorial* create() { return engine::make<Tutorial>(); }
    bool init();

    void addTutorialStep(TutorialStep* step);
    std::size_t getNumTutorialSteps() const;
    // The step at `index` clamped into the list (a negative index gives the
    // first, one past the end the last); none when there are no steps.
    TutorialStep* getTutorialStep(long index) const;

private:
    engine::RefPtr<engine::Array> m_steps;
};

}  // namespace data
