/*
 * Carries the metadata as plain strings and a tag list, all empty until filled; the setters copy
 * their argument and check nothing.
 */
#pragma once
// The project's metadata, as the reader found it and the writer writes it back.

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace runtime {

class ProjectMetadata : public engine::Ref {
public:
    static ProjectMetadata* create() { return engine::make<ProjectMetadata>(); }
    bool init() { return true; }
    const std::string& getDifficulty() const { return m_difficulty; }
    void setDifficulty(const std::string& s) { m_difficulty = s; }
    const std::string& getDerivedFrom() const { return m_derivedFrom; }
    void setDerivedFrom(const std::string& s) { m_derivedFrom = s; }
    const std::string& getPublishedUsing() const { return m_publishedUsing; }
    void setPublishedUsing(const std::string& s) { m_publishedUsing = s; }
    // Not const: callers add tags straight into the member through this reference, which is good
    // only while the object lives.
    std::vector<std::string>& getTags() { return m_tags; }
private:
    std::string m_difficulty;
    std::string m_derivedFrom;
    std::string m_publishedUsing;
    std::vector<std::string> m_tags;
};

}  // namespace runtime
