#pragma once
// Turning a style into drawing: a surface's pen and fill from a style, and a
// value of a series with its own axis placed on the time graph.
#include <cstdint>

namespace terva {

namespace draw {
class Device;
}

// Pen colour (unless automatic), pen width (points to pixels, at least 1),
// pen style, fill colour (unless automatic) and fill style of the style.
void ApplyStyleToCanvas(draw::Device& surface, int style);

// The y of the value on the time graph: unchanged for the left axis, the
// root-zone line and the date axis; in the style's own band (or that of its
// axis style) for an own axis; 0 for any other axis choice. Errors (a style
// outside the table, a scale end that is no number) reach the caller.
double GStyleY(std::int16_t style, double y);

}  // namespace terva
