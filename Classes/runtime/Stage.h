#pragma once
// The stage: the node that holds the actors' display objects, the watchers
// and the backgrounds, and the keeper of the stage's geometry from the
// project file (the canvas size it was made for and the size it has now,
// the tile map, the initial gravity). This is the model the runtime and the
// project file need; drawing and fitting into the viewport join it with the
// stage display.

#include <string>

#include "engine/Array.h"
#include "engine/Ref.h"

namespace runtime {

class Costume;
class Sprite;
class TileLayer;
class Watcher;

class Stage : public engine::Ref {
public:
    // The viewport of a headless player (a window of 1024 x 768).
    static constexpr double DEFAULT_VIEWPORT_WIDTH = 1024;
    static constexpr double DEFAULT_VIEWPORT_HEIGHT = 768;

    static Stage* create() { return engine::make<Stage>(); }
    Stage();
    bool init();
    ~Stage() override;

    void addWatcher(Watcher* watcher);
    void removeWatcher(Watcher* watcher);
    engine::Array* getWatchers() const { return m_watchers; }

    // Stops the stage's per-frame update (the runtime replaces its stage).
    void stopUpdates() {}

    // The size the stage has now; block coordinates are centred on it.
    void setCanvasSize(double width, double height);
    double getWidth() const { return m_canvasWidth; }
    double getHeight() const { return m_canvasHeight; }
    void setViewportSize(double width, double height);
    double getViewportWidth() const { return m_viewportWidth; }
    double getViewportHeight() const { return m_viewportHeight; }

    // Values from the project file.
    void setInitialCanvasSize(double width, double height);
    double getInitialCanvasWidth() const { return m_initialWidth; }
    double getInitialCanvasHeight() const { return m_initialHeight; }
    void setExpandCanvas(bool expand) { m_expandCanvas = expand; }
    bool isExpandCanvas() const { return m_expandCanvas; }
    void setScaleType(const std::string& type) { m_scaleType = type; }
    const std::string& getScaleType() const { return m_scaleType; }
    void setInitialGravity(double x, double y);
    double getInitialGravityX() const { return m_initialGravityX; }
    double getInitialGravityY() const { return m_initialGravityY; }

    TileLayer* getTileLayer() const { return m_tileLayer; }

    // Actors on the stage, and the background costume shown (none: blank).
    void stageAdd(Sprite* sprite);
    void stageRemove(Sprite* sprite);
    void stageSetBackground(Costume* costume);
    Costume* getBackgroundCostume() const { return m_backgroundCostume; }

private:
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
    TileLayer* m_tileLayer = nullptr;  // owned
    engine::RefPtr<Costume> m_backgroundCostume;
};

}  // namespace runtime
