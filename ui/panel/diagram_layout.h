#pragma once

// The layout of a line's precedence graph by Graphviz's "dot", called in
// process (the gvc and cgraph libraries, never a shell): left to right in
// precedence order. The result is plain coordinates, in points with y
// growing downwards, for the diagram window to draw.

#include <string>
#include <utility>
#include <vector>

#include "line_graph.h"

namespace balanceamento::ui {

struct PlacedNode {
  double x = 0, y = 0;           // centre
  double width = 0, height = 0;  // in points
};

struct PlacedArc {
  std::vector<std::pair<double, double>> spline;  // cubic Bézier points: p0, then three per piece
  std::pair<double, double> head{};               // where the arrow's tip is
  bool hasHead = false;
};

struct DiagramLayout {
  bool laidOut = false;  // false: Graphviz failed; nothing to draw
  double width = 0, height = 0;
  std::vector<PlacedNode> nodes;                  // as graph.nodes
  std::vector<PlacedArc> arcs;                    // as graph.arcs
  std::vector<PlacedNode> unknown;                // as graph.unknown: a marker per unknown predecessor
  std::vector<PlacedArc> unknownArcs;             // from each marker to its task
  std::vector<PlacedNode> together;               // as graph.together: the box around each group
};

// The node's label as drawn: its number (or the field as typed) and time.
std::string NodeLabel(const GraphNode& node);

DiagramLayout LayOut(const LineGraph& graph);

}  // namespace balanceamento::ui
