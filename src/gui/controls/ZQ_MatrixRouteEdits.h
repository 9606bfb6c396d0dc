#pragma once
// The edits the modulation client and the assigner make on modulation-matrix routes: removing one (its
// slot back to the defaults, each parameter an undo record), revealing the controls of a parameter, and
// the tag that names a route's slot.
#include "engine/ModMatrixAccess.h"

#include <cstdint>
#include <string>

class ZQ_ViewMan;

namespace ZQ_MatrixRouteEdits
{
// The slot's Dest, Depth, Qntze, Curve, Rect, SH and Slew to their defaults; with reveal, the controls on
// the slot's Dest parameter are made visible.
void removeRoute(ZQ_ViewMan& viewMan, const ModMatrixRoute& route, bool reveal);
// Every control of the tree with a port on the parameter asks its panes and layers to show it.
void revealControlsOf(ZQ_ViewMan& viewMan, int32_t parameterIndex);
// " (MM1:3)" for slot 2 of "MM1".
std::string slotTag(const ModMatrixRoute& route);
} // namespace ZQ_MatrixRouteEdits
