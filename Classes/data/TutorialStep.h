#pragma once
// One step of a project's tutorial notes: a piece of text (HTML in the
// projects that carry it), kept exactly as read so a save writes it back.

#include <string>

#include "engine/Ref.h"

namespace data {

class TutorialStep : public engine::Ref {
public:
    static TutorialStep* create(const std::string& text) { return engine::make<TutorialStep>(text); }
    bool init(const std::string& text) {
        m_data = text;
        return true;
    }

    const std::string& getDataEncodedAsHtml() const { return m_data; }

private:
    std::string m_data;
};

}  // namespace data
