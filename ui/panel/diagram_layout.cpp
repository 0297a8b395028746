#include "diagram_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>

#include "report.h"

namespace balanceamento::ui {
namespace {

// A character, then a text. (Written out: GCC 12 at -O3 warns wrongly about
// a literal added before a string.)
std::string Prefixed(char first, const std::string& rest) {
  std::string text(1, first);
  text += rest;
  return text;
}

// Graphviz's C functions take char* for names and values they do not change.
char* Text(const char* text) { return const_cast<char*>(text); }

void Set(void* object, const char* name, const std::string& value) {
  agsafeset(object, Text(name), Text(value.c_str()), Text(""));
}

double Number(const char*& text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  text = end;
  return value;
}

std::pair<double, double> Point(const char*& text, double height) {
  const double x = Number(text);
  if (*text == ',') ++text;
  const double y = Number(text);
  return {x, height - y};  // Graphviz's y grows upwards
}

// "e,x,y p0 p1 p2 p3 ...": the arrow's tip, then the spline.
PlacedArc ReadSpline(const char* pos, double height) {
  PlacedArc arc;
  if (!pos) return arc;
  const char* text = pos;
  while (*text) {
    while (*text == ' ' || *text == ';') ++text;
    if (!*text) break;
    if ((text[0] == 'e' || text[0] == 's') && text[1] == ',') {
      const bool end = text[0] == 'e';
      text += 2;
      const auto point = Point(text, height);
      if (end) {
        arc.head = point;
        arc.hasHead = true;
      }
      continue;
    }
    const char* before = text;
    arc.spline.push_back(Point(text, height));
    if (text == before) break;  // not a number: stop
  }
  return arc;
}

PlacedNode ReadNode(Agnode_t* node, double height) {
  PlacedNode placed;
  const char* pos = agget(node, Text("pos"));
  if (pos) {
    const auto [x, y] = Point(pos, height);
    placed.x = x;
    placed.y = y;
  }
  placed.width = std::atof(agget(node, Text("width"))) * 72.0;
  placed.height = std::atof(agget(node, Text("height"))) * 72.0;
  return placed;
}

}  // namespace

std::string NodeLabel(const GraphNode& node) {
  const std::string number = node.number != 0 ? std::to_string(node.number) : Prefixed('?', node.numberText);
  std::string time = FormatTime(node.time);
  // 5.5000 reads better as 5.5 in a small node.
  while (time.find('.') != std::string::npos && (time.back() == '0' || time.back() == '.')) {
    const bool point = time.back() == '.';
    time.pop_back();
    if (point) break;
  }
  return number + "\n" + time;
}

namespace {

// Lines up to this many tasks get Graphviz's full effort.
constexpr std::size_t QuickLayoutAbove = 300;

}  // namespace

DiagramLayout LayOut(const LineGraph& graph) {
  // Graphviz keeps global state: one layout at a time, whatever the thread.
  static std::mutex graphviz;
  const std::lock_guard lock(graphviz);
  DiagramLayout layout;
  // One context for the whole process, never freed: Graphviz's text layout
  // keeps a font cache across contexts, and a second context reads what the
  // first one freed (seen under AddressSanitizer with Debian's 2.42).
  static GVC_t* const context = gvContext();
  if (!context) return layout;
  Agraph_t* g = agopen(Text("linha"), Agdirected, nullptr);
  Set(g, "rankdir", "LR");
  Set(g, "nodesep", "0.25");
  Set(g, "ranksep", "0.45");
  if (graph.nodes.size() > QuickLayoutAbove) {
    // Long lines: fewer rounds of crossing reduction and of the network
    // simplex that places the nodes. The drawing is a little less tidy, and
    // a 1000-task line takes seconds instead of most of a minute.
    Set(g, "mclimit", "0.1");
    Set(g, "nslimit", "1");
    Set(g, "nslimit1", "1");
    Set(g, "splines", "line");
  }
  std::vector<Agnode_t*> nodes;
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const std::string name = Prefixed('n', std::to_string(i));
    Agnode_t* node = agnode(g, Text(name.c_str()), 1);
    Set(node, "shape", "ellipse");
    Set(node, "fontsize", "10");
    Set(node, "label", NodeLabel(graph.nodes[i]));
    nodes.push_back(node);
  }
  // Each group that shares a station as a cluster: dot keeps it together
  // in a box of its own.
  std::vector<Agraph_t*> groups;
  for (std::size_t k = 0; k < graph.together.size(); ++k) {
    const std::string name = "cluster_juntos" + std::to_string(k);
    Agraph_t* cluster = agsubg(g, Text(name.c_str()), 1);
    Set(cluster, "margin", "6");
    // Room for the drawing's own caption at the top.
    Set(cluster, "label", "juntos");
    Set(cluster, "labeljust", "l");
    Set(cluster, "fontsize", "8");
    for (const std::size_t i : graph.together[k])
      if (i < nodes.size()) agsubnode(cluster, nodes[i], 1);
    groups.push_back(cluster);
  }
  std::vector<Agedge_t*> arcs;
  for (const GraphArc& arc : graph.arcs) {
    Agedge_t* edge = agedge(g, nodes[arc.from], nodes[arc.to], nullptr, 1);
    // An arc of a cycle must not decide the ranks, or dot reverses one.
    if (arc.inCycle || arc.transitive) Set(edge, "constraint", "false");
    arcs.push_back(edge);
  }
  std::vector<Agnode_t*> unknown;
  std::vector<Agedge_t*> unknownEdges;
  for (std::size_t i = 0; i < graph.unknown.size(); ++i) {
    const std::string name = Prefixed('u', std::to_string(i));
    Agnode_t* node = agnode(g, Text(name.c_str()), 1);
    Set(node, "shape", "box");
    Set(node, "fontsize", "10");
    Set(node, "label", Prefixed('?', std::to_string(graph.unknown[i].number)));
    unknown.push_back(node);
    unknownEdges.push_back(agedge(g, node, nodes[graph.unknown[i].task], nullptr, 1));
  }

  if (gvLayout(context, g, "dot") == 0) {
    // Rendering to the "dot" format writes the coordinates into the graph's
    // attributes, where they are read back.
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(context, g, "dot", &data, &length) == 0) {
      const char* box = agget(g, Text("bb"));
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (box && std::sscanf(box, "%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1) == 4) {
        layout.width = x1;
        layout.height = y1;
        for (Agnode_t* node : nodes) layout.nodes.push_back(ReadNode(node, layout.height));
        for (Agedge_t* edge : arcs) layout.arcs.push_back(ReadSpline(agget(edge, Text("pos")), layout.height));
        for (Agnode_t* node : unknown) layout.unknown.push_back(ReadNode(node, layout.height));
        for (Agedge_t* edge : unknownEdges)
          layout.unknownArcs.push_back(ReadSpline(agget(edge, Text("pos")), layout.height));
        for (Agraph_t* cluster : groups) {
          PlacedNode placed;
          const char* bounds = agget(cluster, Text("bb"));
          if (bounds && std::sscanf(bounds, "%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1) == 4)
            placed = {(x0 + x1) / 2, layout.height - (y0 + y1) / 2, x1 - x0, y1 - y0};
          layout.together.push_back(placed);
        }
        layout.laidOut = true;
      }
      gvFreeRenderData(data);
    }
    gvFreeLayout(context, g);
  }
  agclose(g);
  return layout;
}

}  // namespace balanceamento::ui
