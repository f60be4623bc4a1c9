#include "DrawingSupport.h"

#include <cstdlib>
#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/HeadlessHost.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace golden {

::testing::AssertionResult matches(const std::string& name, engine::Texture* picture, int tolerance,
                                   double maxShare) {
    if (!picture) return ::testing::AssertionFailure() << "no picture for " << name;
    std::string path = quibly_test::sourceDir() + "/tests/engine/golden/" + name + ".png";
    const char* update = std::getenv("QUIBLY_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!picture->saveToPNG(path)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    engine::Texture* expected = engine::Texture::createWithFile(path);
    if (!expected) return ::testing::AssertionFailure() << "no golden image " << path << " (QUIBLY_UPDATE_GOLDEN=1 makes it)";
    int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    if (expected->getPixelsWide() != w || expected->getPixelsHigh() != h)
        return ::testing::AssertionFailure() << name << ": size " << w << "x" << h << ", golden "
                                             << expected->getPixelsWide() << "x" << expected->getPixelsHigh();
    std::vector<uint8_t> got = picture->readPixels(0, 0, w, h), want = expected->readPixels(0, 0, w, h);
    std::size_t different = 0;
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(got[i + c]) - int(want[i + c])));
        worst = std::max(worst, d);
        if (d > tolerance) ++different;
    }
    double share = double(different) / double(std::size_t(w) * h);
    if (share <= maxShare) return ::testing::AssertionSuccess();
    std::string dir = engine::FileUtils::instance().getWritablePath() + "golden-failures/";
    mkdir(dir.c_str(), 0755);
    picture->saveToPNG(dir + name + ".png");
    return ::testing::AssertionFailure() << name << ": " << different << " pixels differ (share " << share
                                         << ", worst channel difference " << worst << "); frame written to " << dir
                                         << name << ".png";
}

::testing::AssertionResult matchesFrame(const std::string& name, const engine::HeadlessHost&, int tolerance,
                                        double maxShare) {
    return matches(name, engine::Renderer::instance().getWindowTexture(), tolerance, maxShare);
}

}  // namespace golden
