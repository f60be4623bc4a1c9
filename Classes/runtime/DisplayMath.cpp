/*
 * Holds the stage's arithmetic without any state; only the four layering functions change an
 * argument, the vector of z-orders. Both rotationView and actorBounds ask isMirrored, so the drawn
 * flip and the computed box agree. A box from actorBounds can be cut by clipToStage and tested
 * with boxContains. cameraPlacement clamps the tile layer through boundedTilePosition and derives
 * the background's shift from that result.
 */
#include "runtime/DisplayMath.h"

#include <algorithm>
#include <cmath>

namespace runtime {
namespace display {

Point blockToStage(double bx, double by, double canvasW, double canvasH) {
    return {canvasW / 2 + bx, canvasH / 2 - by};
}

Point stageToBlock(double sx, double sy, double canvasW, double canvasH) {
    return {sx - canvasW / 2, canvasH / 2 - sy};
}

// fmod keeps the sign of its argument, so -90 stays -90 until the added 360 makes it 270. NaN and
// infinities give 0.
double normalizeRotation(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    // A value just below 0 can round up to exactly 360.
    if (r >= 360.0) r = 0;
    return r;
}

double rotationToDirection(double rotation) {
    double d = rotation + 90;
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

// Expects a rotation already in [0, 360): -170 would not count as mirrored although the equal
// angle 190 does.
bool isMirrored(int rotateLock, double rotation) {
    return rotateLock == ROTATE_LEFT_RIGHT && rotation > 90 && rotation < 270;
}

RotationView rotationView(int rotateLock, double rotation) {
    RotationView view;
    view.nodeRotation = rotateLock != ROTATE_ALL_AROUND ? 0.0f : static_cast<float>(rotation);
    view.mirrored = isMirrored(rotateLock, rotation);
    return view;
}

Box actorBounds(const ActorGeometry& g) {
    double s = g.scale;
    double left = -g.cx * s;
    double right = (g.width - g.cx) * s;
    double top = -g.cy * s;
    double bottom = (g.height - g.cy) * s;
    // A flip swaps the distances on either side of the rotation centre: with width 100, cx 30 and
    // scale 1, the edges go from -30 and 70 to -70 and 30.
    if (isMirrored(g.rotateLock, g.rotation)) {
        left = -(g.width - g.cx) * s;
        right = g.cx * s;
    }
    Point corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    if (g.rotateLock == ROTATE_ALL_AROUND) {
        double theta = g.rotation * M_PI / 180.0;
        double c = std::cos(theta);
        double sn = std::sin(theta);
        for (Point& p : corners) p = {p.x * c - p.y * sn, p.x * sn + p.y * c};
    }
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {g.x + minX, g.y + minY, maxX - minX + 1, maxY - minY + 1};
}

Box clipToStage(const Box& box, double stageW, double stageH) {
    Box r = box;
    if (r.x < 0) {
        // Adding the negative x keeps the right edge in place: x -20 with width 50 becomes x 0
        // with width 30. A box wholly outside ends with a negative size, which is raised to 0
        // below.
        r.width += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.height += r.y;
        r.y = 0;
    }
    double w = std::trunc(stageW);
    double h = std::trunc(stageH);
    if (r.x + r.width > w) r.width = w - r.x;
    if (r.y + r.height > h) r.height = h - r.y;
    if (r.width < 0) r.width = 0;
    if (r.height < 0) r.height = 0;
    return r;
}

bool boxContains(const Box& box, double x, double y) {
    return x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
}

double fitScale(double canvasW, double canvasH, double viewportW, double viewportH) {
    if (canvasW <= 0 || canvasH <= 0) return 1;
    // Filling the width would overflow the height, so the height decides: a 480 × 800 canvas in a
    // 480 × 720 viewport gets 0.9.
    if (canvasH * viewportW / canvasW > viewportH) return viewportH / canvasH;
    return viewportW / canvasW;
}

Point stageToWindow(Point p, double s, double canvasW, double canvasH, double windowW, double windowH) {
    // windowW / s is the window's width in stage units, so half the difference is the part cut off
    // on each side, or a margin when negative. Canvas 480, window 300 and s 0.5 put stage x 0 at
    // window x 30.
    return {(p.x - (canvasW - windowW / s) / 2) * s, (canvasH - p.y - (canvasH - windowH / s) / 2) * s};
}

Point windowToStage(Point p, double s, double canvasW, double canvasH, double windowW, double windowH) {
    return {(canvasW - windowW / s) / 2 + p.x / s, -(canvasH - windowH / s) / 2 + canvasH - p.y / s};
}

void moveToTop(std::vector<long long>& z, std::size_t self) {
    long long mine = z[self];
    long long highest = mine;
    for (long long v : z) highest = std::max(highest, v);
    for (std::size_t i = 0; i < z.size(); ++i) {
        // Closes the gap the actor leaves: with orders 0, 1, 2, 3 and the second one moving, the
        // result is 0, 3, 1, 2.
        if (i != self && z[i] > mine) --z[i];
    }
    z[self] = highest;
}

void moveToBottom(std::vector<long long>& z, std::size_t self) {
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (i != self) ++z[i];
    }
    z[self] = -Z_ORDER_BASE;
}

void moveBack(std::vector<long long>& z, std::size_t self, long long n) {
    long long target = z[self] - n;
    for (std::size_t i = 0; i < z.size(); ++i) {
        // Makes room at the target: in 0, 1, 2, 3 the last actor going back 2 gives 0, 2, 3, 1.
        if (i != self && z[i] >= target) ++z[i];
    }
    z[self] = target;
}

void moveFront(std::vector<long long>& z, std::size_t self, long long n) {
    long long mine = z[self];
    long long target = mine + n;
    long long count = static_cast<long long>(z.size());
    // Caps the z-index at the number of actors, however large n is.
    if (target + (Z_ORDER_BASE - 1) >= count) target = count - Z_ORDER_BASE;
    // Only the actors passed over step down: lowering every actor at or
    // above the target would put the one just above it level with this one.
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (i != self && z[i] > mine && z[i] <= target) --z[i];
    }
    z[self] = target;
}

Point boundedTilePosition(double x, double y, double stageW, double stageH, int cols, int rows, int tileSize) {
    double lowX = std::trunc(stageW) - double(cols) * tileSize;
    double lowY = std::trunc(stageH) - double(rows) * tileSize;
    // The outer max makes the lower bound win. For a stage 480 wide, a 640 map keeps x in -160 to
    // 0, while a 320 map gives 160.
    x = std::max(lowX, std::min(x, 0.0));
    y = std::max(lowY, std::min(y, 0.0));
    return {std::trunc(x), std::trunc(y)};
}

CameraPlacement cameraPlacement(Point sprite, double W, double H, int cols, int rows, int tileSize, double bw,
                                double bh) {
    CameraPlacement out;
    double mapW = double(cols) * tileSize;
    double mapH = double(rows) * tileSize;
    out.tileLayer = boundedTilePosition(std::trunc(W / 2 - sprite.x), std::trunc((H - mapH) - (sprite.y - H / 2)),
                                        W, H, cols, rows, tileSize);

    double gx = std::max(W - mapW, std::min(W / 2 - sprite.x, 0.0));
    double gy = sprite.y - H / 2;
    if (gy > 0) gy = 0;
    else if (gy < H - mapH) gy = H - mapH;
    out.actors = {gx, -gy};

    out.moveBackgroundX = mapW > W;
    out.moveBackgroundY = mapH > H;
    // Slides the background in proportion to the map, so both reach their edges together: from bw
    // / 2 at layer x 0 to W - bw / 2 at W - mapW. The flag also keeps the divisor above zero.
    if (out.moveBackgroundX) out.background.x = (bw - W) / (mapW - W) * out.tileLayer.x + bw / 2;
    if (out.moveBackgroundY) out.background.y = (bh - H) / (mapH - H) * (out.tileLayer.y - (H - mapH)) + H - bh / 2;
    return out;
}

}  // namespace display
}  // namespace runtime
