/*
 * Reads a texture's pixels back and hands them to the shared golden-file comparison, along with a
 * callback that can save the same texture as a PNG. The frame variant does this for the renderer's
 * window texture.
 */
#include "DrawingSupport.h"

#include "engine/HeadlessHost.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "support/Golden.h"
#include "support/TestSupport.h"

namespace golden {

::testing::AssertionResult matches(const std::string& name, engine::Texture* picture, int tolerance,
                                   double maxShare) {
    if (!picture) return ::testing::AssertionFailure() << "no picture for " << name;
    std::string path = quibly_test::sourceDir() + "/tests/engine/golden/" + name + ".png";
    int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    return quibly_test::matchesGoldenFile(path, name, w, h, picture->readPixels(0, 0, w, h),
                                          [&](const std::string& file) { return picture->saveToPNG(file); },
                                          tolerance, maxShare);
}

::testing::AssertionResult matchesFrame(const std::string& name, const engine::HeadlessHost&, int tolerance,
                                        double maxShare) {
    // The picture comes from the Renderer singleton, so the host argument has no influence on
    // which frame is compared.
    return matches(name, engine::Renderer::instance().getWindowTexture(), tolerance, maxShare);
}

}  // namespace golden
