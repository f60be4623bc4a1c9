#pragma once
// The stage: the node tree a running project is drawn in, and the keeper of
// the stage's geometry (the canvas size the project was made for, the size
// it has now, how it is fitted into the viewport), the background picture or
// colour, the watchers, and the shared off-screen buffer for pixel tests. Its
// per-frame update drives the interpreter.
//
// Node tree: the stage (a colour layer of the viewport's size) holds the
// root, a sprite showing the design background, centred in the viewport and
// scaled so that the whole canvas fits (letter-boxed). The root's children,
// in canvas space (y up): the background layer (z 1), the tile layer (z 2),
// the pen surface's slot (z 3) and the actors layer (z 4).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Array.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

namespace runtime {

class ActorsLayer;
class Costume;
class Sprite;
class TileLayer;
class Watcher;

class Stage : public engine::LayerColor {
public:
    // The viewport when there is no window yet (a player window of 1024 x 768).
    static constexpr double DEFAULT_VIEWPORT_WIDTH = 1024;
    static constexpr double DEFAULT_VIEWPORT_HEIGHT = 768;
    static const char* const DESIGN_BACKGROUND;      // "common/defaultbg.jpg"
    static const char* const SCREENSHOT_BACKGROUND;  // "common/screenshotbg.jpg"
    static const char* const BLANK_IMAGE;            // "blank.png"
    enum { Z_BACKGROUND = 1, Z_TILES = 2, Z_PEN = 3, Z_ACTORS = 4 };

    static Stage* create() { return engine::make<Stage>(); }
    Stage();
    bool init() override;
    ~Stage() override;

    // The engine runs the interpreter's frame (Runtime::runner) for this
    // stage while it is in the running scene, until the runtime replaces it.
    void stopUpdates();
    bool isUpdating() const { return m_updating; }
    // Draws the stage clipped to the root's on-screen rectangle.
    void visit() override;

    // Puts the runtime's current stage into `parent` in place of any other
    // stage there (after a reset or a level change made a new one).
    static Stage* showIn(engine::Node* parent);

    // --- layers ---------------------------------------------------------
    engine::Sprite* getRoot() const { return m_root; }
    ActorsLayer* getActorsLayer() const { return m_actorsLayer; }
    TileLayer* getTileLayer() const { return m_tileLayer; }
    engine::Sprite* getBackgroundLayer() const { return m_backgroundLayer; }
    // The pen surface's node; none until the pen joins.
    engine::Node* getDrawContextNode() const { return m_penNode; }
    // Sets the pen surface's node (the stage shows it at z 3).
    void setDrawContextNode(engine::Node* node);

    // --- geometry (see DisplayMath for the rules) ------------------------
    void setCanvasSize(const engine::Size& size);
    void setCanvasSize(double width, double height) { setCanvasSize(engine::Size(float(width), float(height))); }
    engine::Size getCanvasSize() const { return engine::Size(float(m_canvasWidth), float(m_canvasHeight)); }
    double getWidth() const { return m_canvasWidth; }
    double getHeight() const { return m_canvasHeight; }
    void setViewportSize(const engine::Size& size);
    void setViewportSize(double width, double height) { setViewportSize(engine::Size(float(width), float(height))); }
    engine::Size getViewportSize() const { return engine::Size(float(m_viewportWidth), float(m_viewportHeight)); }
    double getViewportWidth() const { return m_viewportWidth; }
    double getViewportHeight() const { return m_viewportHeight; }
    engine::Vec2 getCanvasPosition() const;
    double getCanvasScale() const;
    // Stage point (y down) ↔ window point (y up).
    engine::Vec2 stageToWindow(const engine::Vec2& point) const;
    engine::Vec2 windowToStage(const engine::Vec2& point) const;

    // --- values from the project file -----------------------------------
    void setInitialCanvasSize(const engine::Size& size);
    void setInitialCanvasSize(double width, double height) {
        setInitialCanvasSize(engine::Size(float(width), float(height)));
    }
    engine::Size getInitialCanvasSize() const { return engine::Size(float(m_initialWidth), float(m_initialHeight)); }
    double getInitialCanvasWidth() const { return m_initialWidth; }
    double getInitialCanvasHeight() const { return m_initialHeight; }
    void setExpandCanvas(bool expand) { m_expandCanvas = expand; }
    bool isExpandCanvas() const { return m_expandCanvas; }
    void setScaleType(const std::string& type) { m_scaleType = type; }
    const std::string& getScaleType() const { return m_scaleType; }
    void setInitialGravity(double x, double y);
    double getInitialGravityX() const { return m_initialGravityX; }
    double getInitialGravityY() const { return m_initialGravityY; }

    // --- background -----------------------------------------------------
    // A costume's picture at its natural size, top-left at the canvas's
    // top-left (scaled to the canvas height and centred when the canvas is
    // expanded); none shows nothing. A costume without a picture changes nothing.
    void stageSetBackground(Costume* costume);
    Costume* getBackgroundCostume() const { return m_backgroundCostume; }
    // No background, no actors.
    void stageReset();
    // The whole design background in one colour (alpha forced opaque).
    void stageSetBackgroundColor(const std::string& text);
    void stageSetBackgroundOffset(const engine::Vec2& point);
    engine::Vec2 stageGetBackgroundPosition() const;
    void useDesignBackground(bool on);

    // --- actors and watchers --------------------------------------------
    // Adds or removes an actor's display object to or from the actors layer.
    void stageAdd(Sprite* sprite);
    void stageRemove(Sprite* sprite);
    void stageRemoveAll();
    void addWatcher(Watcher* watcher);
    void removeWatcher(Watcher* watcher);
    void stageAdd(Watcher* watcher) { addWatcher(watcher); }
    void stageRemove(Watcher* watcher) { removeWatcher(watcher); }
    engine::Array* getWatchers() const { return m_watchers; }
    // Height of the stage's own message bubble: 0 without text, else the
    // background actor's text laid out at the stage's width in its bubble's
    // font and size, plus 20.
    double getDockedBubbleHeight() const;
    engine::Vec2 stageGetAccelPos() const;
    engine::Vec2 stageGetMousePos() const;
    bool stageIsMouseDown() const;

    // --- pixels -----------------------------------------------------------
    // The shared render target of canvas size, made on first use.
    engine::RenderTexture* getRenderBuffer();
    // The stage's pixels (background, pen and actors, the actor itself left
    // out) under an actor's clipped bounds, or the whole canvas for none; R,
    // G, B, A bytes (premultiplied), top row first; empty for an empty box.
    std::vector<uint8_t> getBuffer(Sprite* sprite, int* width = nullptr, int* height = nullptr);
    // A canvas-size picture of the stage on white, at scale 1, for the
    // caller to save (autoreleased).
    engine::RenderTexture* saveScreenshot();

private:
    void placeBackground();
    void fitRoot();

    engine::RefPtr<engine::Array> m_watchers;
    double m_viewportWidth = DEFAULT_VIEWPORT_WIDTH;
    double m_viewportHeight = DEFAULT_VIEWPORT_HEIGHT;
    double m_canvasWidth = 0;
    double m_canvasHeight = 0;
    double m_initialWidth = 0;
    double m_initialHeight = 0;
    std::string m_scaleType = "normal";
    bool m_expandCanvas = false;
    // Stage y points down, so 10 pulls down.
    double m_initialGravityX = 0;
    double m_initialGravityY = 10;
    engine::Sprite* m_root = nullptr;             // children of the stage and the root
    engine::Sprite* m_backgroundLayer = nullptr;
    TileLayer* m_tileLayer = nullptr;
    engine::Node* m_penNode = nullptr;
    ActorsLayer* m_actorsLayer = nullptr;
    engine::RefPtr<Costume> m_backgroundCostume;
    bool m_hasBackgroundPicture = false;
    bool m_updating = false;
};

}  // namespace runtime
