#pragma once
// A watcher shows a variable or a reporter's value on the stage. This is its
// model (what it shows and for whom); its drawing joins it with the stage.

#include <string>

#include "engine/Ref.h"
#include "runtime/StepTable.h"

namespace runtime {

class BlockValue;
class Sprite;

class Watcher : public engine::Ref {
public:
    static Watcher* create() { return engine::make<Watcher>(); }
    bool init() { return true; }
    ~Watcher() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getLabel() const { return m_label; }
    void setLabel(const std::string& label) { m_label = label; }
    // The reporter row shown, or none for a variable watcher.
    const StepInfo* getFunc() const { return m_func; }
    void setFunc(const StepInfo* func) { m_func = func; }
    void setFunc(const char* stepName) { m_func = stepName ? findStepByFunc(stepName) : nullptr; }
    // None means the stage (global variables).
    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);

    bool isVisible() const { return m_visible; }
    void watcherSetVisible(bool visible) { m_visible = visible; }

    // Shows a new value.
    void update(BlockValue* value);
    const std::string& getValueText() const { return m_valueText; }
    double getValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_label;
    const StepInfo* m_func = nullptr;
    Sprite* m_sprite = nullptr;  // retained
    bool m_visible = true;
    std::string m_valueText = "0";
    double m_value = 0;
};

}  // namespace runtime
