/*
 * Keeps one replaceable pointer to the physics implementation; while it is null, callers get the
 * do-nothing default.
 */
#include "runtime/DisplayPhysics.h"

namespace runtime {

namespace {
DisplayPhysics s_none;
DisplayPhysics* s_installed = nullptr;
}  // namespace

DisplayPhysics& DisplayPhysics::get() { return s_installed ? *s_installed : s_none; }

void DisplayPhysics::set(DisplayPhysics* physics) { s_installed = physics; }

}  // namespace runtime
