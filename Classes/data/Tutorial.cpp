/*
 * Keeps tutorial steps in an array that init must create before other calls.
 */
#include "data/Tutorial.h"

namespace data {

bool Tutorial::init() {
    m_steps = engine::Array::create();
    return m_steps != nullptr;
}

void Tutorial::addTutorialStep(TutorialStep* step) {
    if (step) m_steps->addObject(step);
}

std::size_t Tutorial::getNumTutorialSteps() const { return m_steps->count(); }

TutorialStep* Tutorial::getTutorialStep(long index) const {
    const std::size_t count = m_steps->count();
    if (count == 0) return nullptr;
    std::size_t at = 0;
    // With three steps, index 7 becomes 2 and index -4 becomes 0, so the lookup stays in range.
    if (index > 0) at = static_cast<std::size_t>(index) >= count ? count - 1 : static_cast<std::size_t>(index);
    return m_steps->at<TutorialStep>(at);
}

}  // namespace data
