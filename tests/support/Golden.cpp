/*
 * Compares a picture's bytes with a stored PNG, or rewrites that PNG when the environment asks for
 * it. A mismatch gives a message with the count and the worst difference, and the picture under
 * test is saved for a look.
 */
#include "support/Golden.h"

#include <algorithm>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace quibly_test {

// Only the exact text "1" turns updating on; an unset variable or any other value leaves the
// comparison in force.
bool updatingGolden() {
    const char* update = std::getenv("QUIBLY_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

::testing::AssertionResult matchesGoldenFile(const std::string& path, const std::string& name, int w, int h,
                                             const std::vector<uint8_t>& got,
                                             const std::function<bool(const std::string&)>& save, int tolerance,
                                             double maxShare) {
    // While updating nothing is compared, so a pass only means that the file was written.
    if (updatingGolden()) {
        if (!save(path)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    engine::Texture* golden = engine::Texture::createWithFile(path);
    if (!golden) return ::testing::AssertionFailure() << "no golden picture " << path << " (QUIBLY_UPDATE_GOLDEN=1 makes it)";
    if (golden->getPixelsWide() != w || golden->getPixelsHigh() != h)
        return ::testing::AssertionFailure() << name << ": size " << w << "x" << h << ", golden "
                                             << golden->getPixelsWide() << "x" << golden->getPixelsHigh();
    const std::vector<uint8_t> want = golden->readPixels(0, 0, w, h);
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i + 3 < got.size() && i + 3 < want.size(); i += 4) {
        int d = 0;
        // The worst channel speaks for the pixel: 250 against 240 is 10, over a tolerance of 8.
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(got[i + c]) - int(want[i + c])));
        worst = std::max(worst, d);
        if (d > tolerance) ++differing;
    }
    // The 1 avoids dividing by zero for an empty picture. At 480 x 360 the default share lets 345
    // pixels differ.
    const double share = double(differing) / double(std::max<std::size_t>(1, std::size_t(w) * h));
    if (share <= maxShare) return ::testing::AssertionSuccess();
    const std::string failed = engine::FileUtils::instance().getWritablePath() + name + "-failed.png";
    save(failed);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (worst channel difference "
                                         << worst << "); the picture is in " << failed;
}

}  // namespace quibly_test
