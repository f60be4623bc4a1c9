#pragma once
// Engine-internal: Cairo drawing into the renderer's current target, for the
// .cpp files of shapes, labels and immediate drawing. Not for wide inclusion.

#include <cairo.h>

#include "engine/Geometry.h"

namespace engine {
namespace detail {

// The current target's context with the scissor as clip and the current
// content-to-pixel transform as matrix; none while painting is off.
cairo_t* beginCairo();
// Restores the context's state.
void endCairo(cairo_t* cr);
// Sets a Cairo matrix from an engine transform.
void setCairoMatrix(cairo_t* cr, const AffineTransform& t);
// A colour (0..1 components) as the source.
inline void setSource(cairo_t* cr, const Color4F& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace detail
}  // namespace engine
