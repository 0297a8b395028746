#pragma once

// The precedence diagram window, "Diagrama de precedência": the line drawn
// as a graph, left to right in precedence order, each task a node with its
// number and time (its description as tooltip), each predecessor an arrow.
// Arcs that others already imply are drawn lighter; a cycle's arcs are red;
// unknown predecessors are red boxes. After a run each station's tasks
// share a colour, with a legend "Estação k". The engine's message about the
// line stands above the drawing. Zoom with the wheel, +/− or the buttons;
// save as SVG, PNG or PDF; print like the chart.

#include <QDialog>
#include <QString>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "diagram_layout.h"
#include "form_kit.h"
#include "line_graph.h"
#include "messages.h"

class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class QGraphicsView;
class QLabel;
class QTimer;
class QPushButton;

namespace balanceamento::ui {

class DiagramView;
class Printer;

class TDiagram : public QDialog {
 public:
  TDiagram(QWidget* parent, Messages& messages, Printer& printer);
  ~TDiagram() override;

  QLabel* StaticTextMensagem;
  QGraphicsView* GraphDiagrama;
  QPushButton* BitAmpliar;
  QPushButton* BitReduzir;
  QPushButton* BitAjustar;
  QPushButton* BitTamanhoReal;  // the drawing at its own size
  QPushButton* BitSalvar;
  QPushButton* BitImprimir;
  QPushButton* BitParar;  // shown while the layout runs
  QPushButton* BitDesenhar;  // shown after "Parar": lays the line out again
  QPushButton* BitFechar;

  // Lays the graph out on a worker and draws it when it is done; `coloured`:
  // by the nodes' stations.
  void ShowLine(const LineGraph& graph, bool coloured);
  // True from ShowLine until the drawing is done or "Parar" is pressed.
  bool LayingOut() const;

  // What is drawn, for tests: the graph and its layout.
  const LineGraph& Graph() const { return graph_; }
  const DiagramLayout& Layout() const { return layout_; }

  void BitSalvarClick();
  void BitImprimirClick();
  void BitPararClick();

  // The drawing as a file: "svg", "png" or "pdf".
  QByteArray Render(const QString& format) const;

  // For the report, which draws its own legend: the drawing's extent
  // without the legend, the part `source` of it painted into `target`, and
  // the highest station it colours (0 when it colours none).
  QRectF DrawingRect() const;
  void PaintDrawing(QPainter& painter, const QRectF& target, const QRectF& source) const;
  int StationsColoured() const { return stationsColoured_; }

 private:
  void TakeLayout();
  void Finish(const DiagramLayout& layout);
  void Draw(bool coloured);

  Messages& messages_;
  Printer& printer_;
  QGraphicsScene* scene_;
  DiagramView* view_;  // GraphDiagrama, with its zoom
  LineGraph graph_;
  DiagramLayout layout_;
  SaveAnswer lastSave_{QString(), 2};  // PDF the first time
  bool coloured_ = false;
  QString lineMessage_;  // the engine's message about the line
  std::vector<QGraphicsItem*> legend_;  // the legend's items in the scene
  int stationsColoured_ = 0;
  int generation_ = 0;   // of the layout whose result is awaited
  std::optional<BusyCursor> busy_;
  QTimer* pollTimer_;
  std::mutex doneMutex_;
  std::optional<std::pair<int, DiagramLayout>> done_;  // the worker's result and its generation
  // Last: joined before the rest goes. A replaced worker is set aside, not
  // joined, so "Desenhar" never waits on the window's thread.
  std::vector<std::jthread> setAside_;
  std::jthread worker_;
};

// The stations a legend lists at most: four rounds of the twelve colours,
// each still distinct.
inline constexpr int MaxLegendStations = 48;

// A station's colour in the diagram (from 1).
QColor StationColour(int station);

}  // namespace balanceamento::ui
