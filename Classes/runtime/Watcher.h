#pragma once
// A watcher: a small box on the stage showing a variable's or a reporter's
// value. It knows what it shows and for whom (the registry finds it by
// actor, reporter row and name), lays its box out around the label and the
// value, and draws it. A slider watcher of a variable also takes touches on
// its bar: dragging the knob sets the variable.
//
// The box hangs from the watcher's top-left corner, placed in stage
// coordinates (y down) and kept there when the stage changes size; in its
// own coordinates it extends right and down (negative y).

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Touch.h"
#include "runtime/StepTable.h"

namespace engine {
class Label;
}

namespace runtime {

class BlockValue;
class Sprite;

enum WatcherType {
    WATCHER_NORMAL = 1,      // name and value box
    WATCHER_SLIDER = 2,      // normal, with a slider bar below
    WATCHER_VALUE_ONLY = 3,  // the value box alone
};

class Watcher : public engine::Node, public engine::TouchDelegate {
public:
    // The value box's colour when the project gives none.
    static constexpr uint32_t DEFAULT_COLOR = 0x3C78D8FF;
    static constexpr float FONT_SIZE = 12;
    // Slider geometry in the watcher's own coordinates.
    static constexpr float SLIDER_X = 8;
    static constexpr float SLIDER_Y = -23;

    static Watcher* create() { return engine::make<Watcher>(); }
    bool init() override;
    ~Watcher() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name);
    const std::string& getLabel() const { return m_label; }
    void setLabel(const std::string& label);
    // The reporter row shown, or none for a variable watcher.
    const StepInfo* getFunc() const { return m_func; }
    void setFunc(const StepInfo* func);
    void setFunc(const char* stepName) { setFunc(stepName ? findStepByFunc(stepName) : nullptr); }
    // None means the stage (global variables).
    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);

    // Types outside 1..3 are ignored.
    void setType(int type);
    int getType() const { return m_type; }
    // Ignored unless both ends are numbers and min ≤ max.
    void setSliderRange(double min, double max);
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }
    void setAllowFraction(bool allow) { m_allowFraction = allow; }
    bool isAllowFraction() const { return m_allowFraction; }
    // 0xRRGGBBAA.
    void setColor(uint32_t rgba) { m_color = rgba; }
    uint32_t getColor() const { return m_color; }

    void watcherSetVisible(bool visible) { setVisible(visible); }
    // The top-left corner at a stage point.
    void watcherSetPosition(const engine::Vec2& stagePoint);
    bool hasStagePosition() const { return m_placed; }
    engine::Vec2 getStagePosition() const { return m_stagePosition; }
    // Places the node for a stage of that height (the stage calls it when
    // the watcher joins and after a resize).
    void updateNodePosition(double stageHeight);

    // Shows a new value: none shows 0, a number is rounded to one decimal, a
    // slider shows the number clamped into its range, anything else its text.
    void update(BlockValue* value);
    const std::string& getValueText() const { return m_valueText; }
    double getValue() const { return m_value; }

    // The layout, in the watcher's own coordinates: the box and the value
    // box. It is worked out when it is asked for or drawn, so a value that
    // changes many times in a frame is laid out once.
    struct Corners {
        engine::Vec2 from;  // left, top
        engine::Vec2 to;    // right, bottom
    };
    const Corners& getBoxRect() {
        layOut();
        return m_boxRect;
    }
    const Corners& getValueRect() {
        layOut();
        return m_valueRect;
    }
    float getBoxWidth() { return getBoxRect().to.x - m_boxRect.from.x; }
    float getBoxHeight() { return getBoxRect().from.y - m_boxRect.to.y; }
    // Where the knob stands, in the watcher's own coordinates.
    engine::Vec2 getKnobPosition();

    void visit() override;
    void draw() override;
    void onEnter() override;
    void onExit() override;

    // A slider of a variable claims a touch that begins on its bar.
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

private:
    void layOut() {
        if (m_layoutDirty) computeSize();
    }
    void computeSize();
    float sliderLength() const;
    // Sets the variable from a point along the bar (own coordinates).
    void slideTo(float x);

    std::string m_name;
    std::string m_label;
    std::string m_valueText = "0";
    Sprite* m_sprite = nullptr;  // retained
    const StepInfo* m_func = nullptr;
    int m_type = WATCHER_NORMAL;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    bool m_allowFraction = false;
    uint32_t m_color = DEFAULT_COLOR;
    engine::Label* m_nameLabel = nullptr;   // a child
    engine::Label* m_valueLabel = nullptr;  // a child
    float m_labelWidth = 0;
    float m_valueWidth = 0;
    Corners m_boxRect;
    Corners m_valueRect;
    engine::Vec2 m_stagePosition;
    bool m_placed = false;
    bool m_layoutDirty = true;
    bool m_touchRegistered = false;
};

}  // namespace runtime
