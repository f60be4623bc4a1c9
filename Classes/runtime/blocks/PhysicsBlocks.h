/*
 * Lists the physics blocks once, as a macro that hands each row to whatever macro is passed as
 * ROW, so anything built from the list keeps the same names, texts and order. A row holds a build
 * state, a function name, the block's text with its sockets in braces, and the kind of block. Rows
 * with an {actortiles} or {actor} socket pick the actors they work on, while a shorter twin such
 * as "set active {boolean}" has no such socket. A double-slash comment between rows would swallow
 * the rest of the list, because the backslashes join the lines first.
 */
#pragma once
// Block functions of the category "physics".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "physics", in table order (see BlockRows.h).
#define QUIBLY_PHYSICS_ROWS(ROW) \
    ROW(BUILT, registerSpriteCollision, "when actor collides", HAT) \
    ROW(BUILT, valuePhysicsGetProperty, "get property {choice:getphysics} of {actortiles}", REPORTER) \
    ROW(BUILT, blockPhysicsApply, "apply {choice:setphysics} to {actortiles} with {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsApplyXY, "apply {choice:setphysicsxy} to {actortiles} with x:{number:0} y:{number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetActorActive, "set active on {actortiles} to {boolean}", COMMAND) \
    ROW(BUILT, blockPhysicsSetActorStatic, "set static on {actortiles} to {boolean}", COMMAND) \
    ROW(BUILT, blockPhysicsSetActorGeometry, "set shape on {actor} to {choice:geometry}", COMMAND) \
    ROW(BUILT, valuePhysicsCollidedWithSprite, "collided with {where:select actor}?", REPORTER) \
    ROW(BUILT, valuePhysicsCollidedWithName, "collided with actor name", REPORTER) \
    ROW(BUILT, valuePhysicsTouchingActor, "is touching {where}?", REPORTER) \
    ROW(BUILT, blockPhysicsApplyForce, "apply force {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsApplyImpulse, "apply impulse {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsApplyForceAngle, "apply force {number:0} at {angle:0} degrees", COMMAND) \
    ROW(BUILT, blockPhysicsApplyImpulseAngle, "apply impulse {number:0} at {angle:0} degrees", COMMAND) \
    ROW(BUILT, blockPhysicsApplyForceXY, "apply horizontal {number:0} and vertical {number:0} force", COMMAND) \
    ROW(BUILT, blockPhysicsApplyImpulseXY, "apply horizontal {number:0} and vertical {number:0} impulse", COMMAND) \
    ROW(BUILT, blockPhysicsApplyTorque, "apply torque {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetActive, "set active {boolean}", COMMAND) \
    ROW(BUILT, blockPhysicsSetStatic, "set static {boolean}", COMMAND) \
    ROW(BUILT, blockPhysicsSetGeometry, "set shape to {choice:geometry}", COMMAND) \
    ROW(BUILT, blockPhysicsSetDensity, "set density to {number:10}", COMMAND) \
    ROW(BUILT, blockPhysicsSetFriction, "set friction to {number:0.5}", COMMAND) \
    ROW(BUILT, blockPhysicsSetRestitution, "set restitution to {number:0.2}", COMMAND) \
    ROW(BUILT, blockPhysicsSetAngularDamping, "set angular damping to {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetAngularVelocity, "set angular velocity to {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetLinearDamping, "set linear damping to {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetLinearVelocity, "set linear velocity to {number:0}", COMMAND) \
    ROW(BUILT, blockPhysicsSetLinearVelocityXY, "set linear velocity to {number:0} by {number:0}", COMMAND) \
    ROW(BUILT, valuePhysicsDensity, "density", REPORTER) \
    ROW(BUILT, valuePhysicsFriction, "friction", REPORTER) \
    ROW(BUILT, valuePhysicsRestitution, "restitution", REPORTER) \
    ROW(BUILT, valuePhysicsAngularVelocity, "angular velocity", REPORTER) \
    ROW(BUILT, valuePhysicsInertia, "inertia", REPORTER) \
    ROW(BUILT, valuePhysicsIsAwake, "is awake?", REPORTER) \
    ROW(BUILT, valuePhysicsIsActive, "is active?", REPORTER) \
    ROW(BUILT, valuePhysicsXVelocity, "x linear veocity", REPORTER) \
    ROW(BUILT, valuePhysicsYVelocity, "y linear velocity", REPORTER) \
    ROW(BUILT, valuePhysicsAngularDamping, "angular damping", REPORTER) \
    ROW(BUILT, valuePhysicsLinearDamping, "linear damping", REPORTER) \
    ROW(BUILT, blockPhysicsSetGravity, "set gravity to {number:0} by {number:10}", COMMAND) \
    ROW(BUILT, valuePhysicsXGravity, "x gravity", REPORTER) \
    ROW(BUILT, valuePhysicsYGravity, "y gravity", REPORTER) \
    ROW(BUILT, blockPhysicsStart, "start physics", COMMAND) \
    ROW(BUILT, blockPhysicsStop, "stop physics", COMMAND)

namespace runtime {

// Passes the whole list to QUIBLY_DECLARE_ROW, inside the namespace so that the declared names
// belong to runtime. A function renamed in a row is therefore renamed here as well, and its
// definition has to follow, or the declared name is left without a body for the linker to find.
// Each row but the last ends in a backslash: a row appended at the end needs one added to the row
// before it, or the list stops early and the new row is read as stray code.
QUIBLY_PHYSICS_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
