#pragma once
// What a level change asks of the screen that shows the stage: the viewer
// showing it now (kept in the world state across the change), and that the
// change made a new stage for that viewer to show.

#include "runtime/Seam.h"

namespace engine {
class Ref;
}

namespace runtime {

class StageViewer : public Seam<StageViewer> {
public:
    virtual engine::Ref* getViewerLayer() { return nullptr; }
    virtual void resetViewerLayer(engine::Ref* layer) { (void)layer; }
};

}  // namespace runtime
