/*
 * Starts the layer through InputLayer alone; the dirty flag begins false.
 */
#include "designer/Designer.h"

namespace editor {

bool Designer::init() { return engine::InputLayer::init(); }

}  // namespace editor
