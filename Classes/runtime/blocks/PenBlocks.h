#pragma once
// Block functions of the category "pen".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockPenClear(Script* script, const StepArgs& args);
BlockValue* blockPenDown(Script* script, const StepArgs& args);
BlockValue* blockPenUp(Script* script, const StepArgs& args);
BlockValue* blockPenSetColor(Script* script, const StepArgs& args);
BlockValue* blockPenChangeHue(Script* script, const StepArgs& args);
BlockValue* blockPenSetHue(Script* script, const StepArgs& args);
BlockValue* blockPenChangeShade(Script* script, const StepArgs& args);
BlockValue* blockPenSetShade(Script* script, const StepArgs& args);
BlockValue* blockPenChangeSize(Script* script, const StepArgs& args);
BlockValue* blockPenSetSize(Script* script, const StepArgs& args);
BlockValue* blockPenStamp(Script* script, const StepArgs& args);
BlockValue* blockPenSetFont(Script* script, const StepArgs& args);
BlockValue* blockPenSetFontColor(Script* script, const StepArgs& args);
BlockValue* blockPenDrawText(Script* script, const StepArgs& args);
BlockValue* registerDraw(Script* script, const StepArgs& args);
BlockValue* blockPenRedraw(Script* script, const StepArgs& args);
BlockValue* blockPenSetFillColor(Script* script, const StepArgs& args);
BlockValue* blockPenSetNoFill(Script* script, const StepArgs& args);
BlockValue* blockPenDrawBezier(Script* script, const StepArgs& args);
BlockValue* blockPenDrawPoint(Script* script, const StepArgs& args);
BlockValue* blockPenDrawLine(Script* script, const StepArgs& args);
BlockValue* blockPenDrawRectangle(Script* script, const StepArgs& args);
BlockValue* blockPenDrawTriangle(Script* script, const StepArgs& args);
BlockValue* blockPenDrawEllipse(Script* script, const StepArgs& args);
BlockValue* blockPenDrawTextAt(Script* script, const StepArgs& args);
BlockValue* blockPenDrawRectangleLocal(Script* script, const StepArgs& args);
BlockValue* blockPenDrawEllipseLocal(Script* script, const StepArgs& args);

}  // namespace runtime
