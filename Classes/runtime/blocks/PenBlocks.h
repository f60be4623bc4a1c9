/*
 * Keeps the pen blocks as one macro list, so the functions declared here and those defined in
 * PenBlocks.cpp come from the same rows and can't drift apart. The list takes another macro as ROW
 * and applies it to each row's state, function name, block text and kind, plus SPECIAL on some
 * rows. This header passes QUIBLY_DECLARE_ROW and PenBlocks.cpp passes QUIBLY_PLACEHOLDER_ROW. The
 * row order is the table order, so moving a row changes the table. Each row but the last must end
 * in a backslash, and a line comment placed between the rows would swallow the rows after it.
 */
#pragma once
// Block functions of the category "pen".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "pen", in table order (see BlockRows.h).
#define QUIBLY_PEN_ROWS(ROW) \
    ROW(TODO, blockPenClear, "clear", COMMAND) \
    ROW(TODO, blockPenDown, "pen down", COMMAND) \
    ROW(TODO, blockPenUp, "pen up", COMMAND) \
    ROW(TODO, blockPenSetColor, "set pen color to {color:#000000}", COMMAND) \
    ROW(TODO, blockPenChangeHue, "change pen color by {number:10}", COMMAND) \
    ROW(TODO, blockPenSetHue, "set pen color to {number:0}", COMMAND) \
    ROW(TODO, blockPenChangeShade, "change pen shade by {number:10}", COMMAND) \
    ROW(TODO, blockPenSetShade, "set pen shade to {number:50}", COMMAND) \
    ROW(TODO, blockPenChangeSize, "change pen size by {number:1}", COMMAND) \
    ROW(TODO, blockPenSetSize, "set pen size to {number:1}", COMMAND) \
    ROW(TODO, blockPenStamp, "stamp", COMMAND) \
    ROW(TODO, blockPenSetFont, "set font to {choice:fontstyle} {choice:fontsize:18} {choice:font}", COMMAND) \
    ROW(TODO, blockPenSetFontColor, "set font color to {color:#000000}", COMMAND) \
    ROW(TODO, blockPenDrawText, "draw text {string}", COMMAND) \
    ROW(TODO, registerDraw, "when drawing actor", HAT, SPECIAL) \
    ROW(TODO, blockPenRedraw, "redraw actor", COMMAND, SPECIAL) \
    ROW(TODO, blockPenSetFillColor, "set fill color to {color}", COMMAND) \
    ROW(TODO, blockPenSetNoFill, "no fill", COMMAND) \
    ROW(TODO, blockPenDrawBezier, "draw bezier at x1:{number:0} y1:{number:0} to x2:{number:0} y2:{number:0} with control points cx1:{number:0} cy1:{number:0} and cx2:{number:0} cy2:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawPoint, "draw point at x:{number:0} y:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawLine, "draw line from x1:{number:0} y1:{number:0} to x2:{number:0} y2:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawRectangle, "draw rectangle at x:{number:0} y:{number:0} with width:{number:0} height:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawTriangle, "draw triangle with points x1:{number:0} y1:{number:0} x2:{number:0} y2:{number:0} x3:{number:0} y3:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawEllipse, "draw ellipse at x:{number:0} y:{number:0} with width:{number:0} height:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawTextAt, "draw text {string} at x:{number:0} y:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawRectangleLocal, "draw rectangle with width:{number:0} height:{number:0}", COMMAND) \
    ROW(TODO, blockPenDrawEllipseLocal, "draw ellipse with width:{number:0} height:{number:0}", COMMAND)

namespace runtime {

// Expands inside the namespace, so the functions are declared as members of runtime, where
// PenBlocks.cpp expands the same list.
QUIBLY_PEN_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
