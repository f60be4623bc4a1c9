#pragma once
// Block functions of the category "physics".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* registerSpriteCollision(Script* script, const StepArgs& args);
BlockValue* valuePhysicsGetProperty(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApply(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyXY(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetActorActive(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetActorStatic(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetActorGeometry(Script* script, const StepArgs& args);
BlockValue* valuePhysicsCollidedWithSprite(Script* script, const StepArgs& args);
BlockValue* valuePhysicsCollidedWithName(Script* script, const StepArgs& args);
BlockValue* valuePhysicsTouchingActor(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyForce(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyImpulse(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyForceAngle(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyImpulseAngle(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyForceXY(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyImpulseXY(Script* script, const StepArgs& args);
BlockValue* blockPhysicsApplyTorque(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetActive(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetStatic(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetGeometry(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetDensity(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetFriction(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetRestitution(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetAngularDamping(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetAngularVelocity(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetLinearDamping(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetLinearVelocity(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetLinearVelocityXY(Script* script, const StepArgs& args);
BlockValue* valuePhysicsDensity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsFriction(Script* script, const StepArgs& args);
BlockValue* valuePhysicsRestitution(Script* script, const StepArgs& args);
BlockValue* valuePhysicsAngularVelocity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsInertia(Script* script, const StepArgs& args);
BlockValue* valuePhysicsIsAwake(Script* script, const StepArgs& args);
BlockValue* valuePhysicsIsActive(Script* script, const StepArgs& args);
BlockValue* valuePhysicsXVelocity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsYVelocity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsAngularDamping(Script* script, const StepArgs& args);
BlockValue* valuePhysicsLinearDamping(Script* script, const StepArgs& args);
BlockValue* blockPhysicsSetGravity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsXGravity(Script* script, const StepArgs& args);
BlockValue* valuePhysicsYGravity(Script* script, const StepArgs& args);
BlockValue* blockPhysicsStart(Script* script, const StepArgs& args);
BlockValue* blockPhysicsStop(Script* script, const StepArgs& args);

}  // namespace runtime
