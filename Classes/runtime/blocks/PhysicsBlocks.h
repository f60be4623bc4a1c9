#pragma once
// Block functions of the category "physics".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "physics", in table order (see BlockRows.h).
#define QUIBLY_PHYSICS_ROWS(ROW) \
    ROW(TODO, registerSpriteCollision, "when actor collides", HAT) \
    ROW(TODO, valuePhysicsGetProperty, "get property {choice:getphysics} of {actortiles}", REPORTER) \
    ROW(TODO, blockPhysicsApply, "apply {choice:setphysics} to {actortiles} with {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsApplyXY, "apply {choice:setphysicsxy} to {actortiles} with x:{number:0} y:{number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetActorActive, "set active on {actortiles} to {boolean}", COMMAND) \
    ROW(TODO, blockPhysicsSetActorStatic, "set static on {actortiles} to {boolean}", COMMAND) \
    ROW(TODO, blockPhysicsSetActorGeometry, "set shape on {actor} to {choice:geometry}", COMMAND) \
    ROW(TODO, valuePhysicsCollidedWithSprite, "collided with {where:select actor}?", REPORTER) \
    ROW(TODO, valuePhysicsCollidedWithName, "collided with actor name", REPORTER) \
    ROW(TODO, valuePhysicsTouchingActor, "is touching {where}?", REPORTER) \
    ROW(TODO, blockPhysicsApplyForce, "apply force {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsApplyImpulse, "apply impulse {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsApplyForceAngle, "apply force {number:0} at {angle:0} degrees", COMMAND) \
    ROW(TODO, blockPhysicsApplyImpulseAngle, "apply impulse {number:0} at {angle:0} degrees", COMMAND) \
    ROW(TODO, blockPhysicsApplyForceXY, "apply horizontal {number:0} and vertical {number:0} force", COMMAND) \
    ROW(TODO, blockPhysicsApplyImpulseXY, "apply horizontal {number:0} and vertical {number:0} impulse", COMMAND) \
    ROW(TODO, blockPhysicsApplyTorque, "apply torque {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetActive, "set active {boolean}", COMMAND) \
    ROW(TODO, blockPhysicsSetStatic, "set static {boolean}", COMMAND) \
    ROW(TODO, blockPhysicsSetGeometry, "set shape to {choice:geometry}", COMMAND) \
    ROW(TODO, blockPhysicsSetDensity, "set density to {number:10}", COMMAND) \
    ROW(TODO, blockPhysicsSetFriction, "set friction to {number:0.5}", COMMAND) \
    ROW(TODO, blockPhysicsSetRestitution, "set restitution to {number:0.2}", COMMAND) \
    ROW(TODO, blockPhysicsSetAngularDamping, "set angular damping to {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetAngularVelocity, "set angular velocity to {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetLinearDamping, "set linear damping to {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetLinearVelocity, "set linear velocity to {number:0}", COMMAND) \
    ROW(TODO, blockPhysicsSetLinearVelocityXY, "set linear velocity to {number:0} by {number:0}", COMMAND) \
    ROW(TODO, valuePhysicsDensity, "density", REPORTER) \
    ROW(TODO, valuePhysicsFriction, "friction", REPORTER) \
    ROW(TODO, valuePhysicsRestitution, "restitution", REPORTER) \
    ROW(TODO, valuePhysicsAngularVelocity, "angular velocity", REPORTER) \
    ROW(TODO, valuePhysicsInertia, "inertia", REPORTER) \
    ROW(TODO, valuePhysicsIsAwake, "is awake?", REPORTER) \
    ROW(TODO, valuePhysicsIsActive, "is active?", REPORTER) \
    ROW(TODO, valuePhysicsXVelocity, "x linear veocity", REPORTER) \
    ROW(TODO, valuePhysicsYVelocity, "y linear velocity", REPORTER) \
    ROW(TODO, valuePhysicsAngularDamping, "angular damping", REPORTER) \
    ROW(TODO, valuePhysicsLinearDamping, "linear damping", REPORTER) \
    ROW(TODO, blockPhysicsSetGravity, "set gravity to {number:0} by {number:10}", COMMAND) \
    ROW(TODO, valuePhysicsXGravity, "x gravity", REPORTER) \
    ROW(TODO, valuePhysicsYGravity, "y gravity", REPORTER) \
    ROW(TODO, blockPhysicsStart, "start physics", COMMAND) \
    ROW(TODO, blockPhysicsStop, "stop physics", COMMAND)

namespace runtime {

QUIBLY_PHYSICS_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
