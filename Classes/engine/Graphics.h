#pragma once
// The scene graph and its drawing in one include: nodes, scenes and layers,
// sprites, nine-slice and clipping nodes, labels, shapes and immediate
// drawing, render targets, textures, the renderer and the director.
#include "engine/ActionStepper.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/DrawPrimitives.h"
#include "engine/Geometry.h"
#include "engine/InputEvents.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
