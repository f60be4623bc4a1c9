#pragma once
// The stage's geometry as plain functions: block and stage coordinates,
// rotation and direction, rotation styles, bounds of an actor, fitting the
// canvas into a viewport, stage and window points, layering and the tile
// layer's scrolling. The display objects and the stage call these; keeping
// them free of nodes lets them be checked with tables of numbers.
//
// Stage coordinates: origin at the canvas's top-left corner, y down.
// Block coordinates: origin at the canvas centre, y up.

#include <vector>

#include "engine/Geometry.h"

namespace runtime {
namespace display {

// Rotation styles of an actor.
constexpr int ROTATE_ALL_AROUND = 0;
constexpr int ROTATE_LEFT_RIGHT = 1;
constexpr int ROTATE_NONE = 2;  // any value other than 0 and 1

// z-index = z-order + Z_ORDER_BASE; a new actor is at z-index 0.
constexpr int Z_ORDER_BASE = 2000000;

struct Point {
    double x = 0, y = 0;
};

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// Block (centred, y up) ↔ stage (top-left, y down) for a W × H canvas.
Point blockToStage(double bx, double by, double canvasW, double canvasH);
Point stageToBlock(double sx, double sy, double canvasW, double canvasH);

// Degrees into [0, 360).
double normalizeRotation(double degrees);
// The blocks' direction of a rotation: rotation + 90 in (−180, 180].
double rotationToDirection(double rotation);
// The rotation a "point in direction" sets (before normalising).
inline double directionToRotation(double direction) { return direction - 90; }

// How the node shows a rotation under a rotation style.
struct RotationView {
    float nodeRotation = 0;  // degrees given to the node
    bool mirrored = false;   // flipped horizontally (facing left)
};
RotationView rotationView(int rotateLock, double rotation);
// Left-right style facing left: 90 < rotation < 270.
bool isMirrored(int rotateLock, double rotation);

// What an actor's bounds depend on.
struct ActorGeometry {
    double x = 0, y = 0;          // stage position of the rotation centre
    double width = 0, height = 0; // image size in pixels
    double cx = 0, cy = 0;        // rotation centre from the image's left and top
    double scale = 1;
    double rotation = 0;          // degrees, clockwise
    int rotateLock = 0;
};

// The axis-aligned box round the actor in stage coordinates; width and
// height count both edge pixels (+1).
Box actorBounds(const ActorGeometry& g);
// The box cut to a stage of W × H (integer parts).
Box clipToStage(const Box& box, double stageW, double stageH);
// Whether a stage point lies in the box, edges included.
bool boxContains(const Box& box, double x, double y);

// The scale that fits the whole canvas inside the viewport (letter-boxed).
double fitScale(double canvasW, double canvasH, double viewportW, double viewportH);
// Stage point (y down) → window point (y up), and back, for a canvas of
// W × H shown at `scale` in a window of Ww × Hw centred.
Point stageToWindow(Point p, double scale, double canvasW, double canvasH, double windowW, double windowH);
Point windowToStage(Point p, double scale, double canvasW, double canvasH, double windowW, double windowH);

// Layering among all actors: `zOrders` holds every actor's z-order, `self`
// the one that moves. Each changes the others as the layer rules say.
void moveToTop(std::vector<long long>& zOrders, std::size_t self);
void moveToBottom(std::vector<long long>& zOrders, std::size_t self);
void moveBack(std::vector<long long>& zOrders, std::size_t self, long long n);
void moveFront(std::vector<long long>& zOrders, std::size_t self, long long n);

// The tile layer's position clamped so that the map covers the stage (the
// lower bound wins when the map is smaller than the stage), in whole pixels.
Point boundedTilePosition(double x, double y, double stageW, double stageH, int cols, int rows, int tileSize);

// Where a camera that follows an actor puts the layers. `sprite` is the
// camera actor's node position (y up); the background is its picture size.
struct CameraPlacement {
    Point tileLayer;
    Point actors;           // offset of the actors' content
    Point background;
    bool moveBackgroundX = false;  // false when the map is no wider than the stage
    bool moveBackgroundY = false;  // ... no higher
};
CameraPlacement cameraPlacement(Point sprite, double stageW, double stageH, int cols, int rows, int tileSize,
                                double backgroundW, double backgroundH);

}  // namespace display
}  // namespace runtime
