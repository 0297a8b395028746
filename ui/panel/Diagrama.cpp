/*
 * Lays out a precedence graph in the background, draws it in a zoomable scene and renders that
 * scene for saving and printing. ShowLine stores the graph and starts a worker; a timer lets
 * TakeLayout collect the result on the window's thread, and Finish keeps it and has Draw rebuild
 * the scene. Workers hand results over in done_, guarded by doneMutex_, and generation_ tells the
 * awaited result from stale ones. Render and PaintDrawing read the scene, so they show whatever
 * Draw last put there.
 */
#include "Diagrama.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "file_io.h"
#include "form_kit.h"
#include "messages.h"
#include "outcome_text.h"
#include "printer.h"

namespace balanceamento::ui {

// The view: the wheel and + / − zoom around the pointer. Until the user
// zooms, the drawing fits the window whatever its size (never larger than
// one and a half times its own size).
class DiagramView : public QGraphicsView {
 public:
  using QGraphicsView::QGraphicsView;
  // Applies a relative zoom about the current anchor, which the caller sets beforehand where it
  // matters. A step past the limit is refused whole, not shortened: at 7, a factor of 1.2 would
  // give 8.4, so the scale stays at 7. Automatic fitting ends even then.
  void ZoomBy(double factor) {
    autoFit_ = false;
    // A fitted long line may already be below the smallest zoom: it can
    // always be enlarged, and reduced only down to the smallest.
    const double now = transform().m11();
    if (factor < 1 ? now * factor < MinZoom : now * factor > MaxZoom) return;
    scale(factor, factor);
  }
  // The drawing at its own size, where every label reads as in a window.
  void ActualSize() {
    autoFit_ = false;
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    resetTransform();
  }
  static constexpr double MinZoom = 0.01, MaxZoom = 8;
  // Turns automatic fitting back on before the early return, so an empty view still fits itself at
  // a resize once it has a drawing.
  void Fit() {
    autoFit_ = true;
    if (!scene() || scene()->itemsBoundingRect().isEmpty()) return;
    fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
    // fitInView also enlarges, so a drawing of two or three nodes would fill the window with huge
    // shapes; beyond 1.5 the scale is set back to exactly that.
    if (transform().m11() > 1.5) {
      resetTransform();
      scale(1.5, 1.5);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGraphicsView::resizeEvent(event);
    if (autoFit_) Fit();
  }
  void wheelEvent(QWheelEvent* event) override {
    // Set at each turn of the wheel, because the buttons and ActualSize leave the anchor at the
    // view's centre.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    ZoomBy(event->angleDelta().y() > 0 ? 1.2 : 1 / 1.2);
    event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // The equals key counts as plus, since on many keyboards they share a key and plus needs
    // Shift.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) ZoomBy(1.2);
    else if (event->key() == Qt::Key_Minus) ZoomBy(1 / 1.2);
    else QGraphicsView::keyPressEvent(event);
  }

 private:
  // True while the drawing follows the window's size: ZoomBy and ActualSize clear it, Fit sets it.
  bool autoFit_ = true;
};

namespace {

const QColor Red(0xc0, 0x00, 0x00);

// The step of "Ampliar" and "Reduzir".
constexpr double ButtonZoom = 1.5;


// The spline is a start point followed by groups of three: two control points and an end point.
// Seven points give two curves, from i = 1 and i = 4; an incomplete last group is left out.
QPainterPath SplinePath(const PlacedArc& arc) {
  QPainterPath path;
  if (arc.spline.empty()) return path;
  path.moveTo(arc.spline[0].first, arc.spline[0].second);
  for (std::size_t i = 1; i + 2 < arc.spline.size(); i += 3)
    path.cubicTo(arc.spline[i].first, arc.spline[i].second, arc.spline[i + 1].first, arc.spline[i + 1].second,
                 arc.spline[i + 2].first, arc.spline[i + 2].second);
  return path;
}

// The arrow's head from the spline's end to its tip.
QPainterPath ArrowHead(const PlacedArc& arc) {
  QPainterPath head;
  if (!arc.hasHead || arc.spline.empty()) return head;
  const QPointF tip(arc.head.first, arc.head.second);
  const QPointF from(arc.spline.back().first, arc.spline.back().second);
  const QPointF along = tip - from;
  const double length = std::hypot(along.x(), along.y());
  // With the tip on the spline's end the head has no direction, and the division below would be by
  // zero.
  if (length <= 0) return head;
  // The side vector is the unit vector turned by a right angle, which gives a base 7 wide. From
  // (0, 0) to a tip at (10, 0), the base corners are (0, 3.5) and (0, -3.5).
  const QPointF unit = along / length, side(-unit.y(), unit.x());
  head.moveTo(tip);
  head.lineTo(from + side * 3.5);
  head.lineTo(from - side * 3.5);
  head.closeSubpath();
  return head;
}

// The head takes a plain pen of the same colour, so its outline stays solid when the arc is
// dashed. The scene owns both items and deletes them when it is cleared.
void AddArc(QGraphicsScene& scene, const PlacedArc& arc, const QColor& colour, Qt::PenStyle style) {
  QPen pen(colour, 1.2, style);
  scene.addPath(SplinePath(arc), pen);
  scene.addPath(ArrowHead(arc), QPen(colour), QBrush(colour));
}

}  // namespace

// Stations count from 1; 0 would give index -1, outside the palette, so Draw checks for a positive
// station before it calls this.
QColor StationColour(int station) {
  // Twelve light colours of twelve hues, chosen so that no two look alike
  // (blue, orange, green, red, lavender, yellow, turquoise, pink, tan,
  // grey, lime, periwinkle), light enough for black text; then the same
  // again a little darker for stations beyond them.
  static const QColor Palette[] = {
      QColor(0x8f, 0xb8, 0xde), QColor(0xf5, 0xa6, 0x5b), QColor(0x9b, 0xd4, 0x8f), QColor(0xf0, 0x8a, 0x8a),
      QColor(0xc3, 0xa5, 0xe0), QColor(0xf7, 0xe0, 0x6e), QColor(0x7f, 0xd1, 0xc7), QColor(0xf2, 0xa7, 0xd4),
      QColor(0xc4, 0xa4, 0x84), QColor(0xd0, 0xd0, 0xd0), QColor(0xb9, 0xe3, 0x5c), QColor(0x8c, 0x9e, 0xf0)};
  const int index = (station - 1) % 12;
  const int round = (station - 1) / 12;
  // Station 14 has index 1 and round 1: the second colour at darker(112). Round 0 passes 100,
  // which leaves the colour as it is, and the rounds wrap after four, so station 49 looks like
  // station 1 again.
  return Palette[index].darker(100 + 12 * (round % 4));
}

TDiagram::TDiagram(QWidget* parent, Messages& messages, Printer& printer)
    : QDialog(parent), messages_(messages), printer_(printer) {
  setObjectName(QStringLiteral("Diagrama"));
  setWindowTitle(QStringLiteral("Diagrama de precedência"));
  setFont(SansSerif(11));
  auto* layout = new QVBoxLayout(this);
  StaticTextMensagem = new QLabel(this);
  StaticTextMensagem->setObjectName(QStringLiteral("StaticTextMensagem"));
  StaticTextMensagem->setWordWrap(true);
  layout->addWidget(StaticTextMensagem);
  scene_ = new QGraphicsScene(this);
  view_ = new DiagramView(scene_, this);
  // Both pointers name one object: view_ gives this class the zoom methods, while GraphDiagrama
  // shows callers a plain QGraphicsView.
  GraphDiagrama = view_;
  GraphDiagrama->setObjectName(QStringLiteral("GraphDiagrama"));
  GraphDiagrama->setRenderHint(QPainter::Antialiasing);
  GraphDiagrama->setDragMode(QGraphicsView::ScrollHandDrag);
  GraphDiagrama->setBackgroundBrush(Qt::white);
  layout->addWidget(GraphDiagrama, 1);
  auto* buttons = new QHBoxLayout;
  BitAmpliar = MakeButton(this, "BitAmpliar", QStringLiteral("Ampliar (+)"), {0, 0, 90, 25});
  BitReduzir = MakeButton(this, "BitReduzir", QStringLiteral("Reduzir (−)"), {0, 0, 90, 25});
  BitAjustar = MakeButton(this, "BitAjustar", QStringLiteral("&Ajustar à janela"), {0, 0, 110, 25});
  BitTamanhoReal = MakeButton(this, "BitTamanhoReal", QStringLiteral("&Tamanho real"), {0, 0, 100, 25});
  BitTamanhoReal->setToolTip(QStringLiteral("Mostra o diagrama no seu tamanho, com os textos legíveis; arraste "
                                            "para percorrê-lo."));
  BitSalvar = MakeButton(this, "BitSalvar", QStringLiteral("&Salvar..."), {0, 0, 75, 25});
  BitImprimir = MakeButton(this, "BitImprimir", QStringLiteral("&Imprimir"), {0, 0, 75, 25});
  BitParar = MakeButton(this, "BitParar", QStringLiteral("&Parar"), {0, 0, 75, 25});
  BitParar->setToolTip(QStringLiteral("Deixa de esperar pelo desenho do diagrama."));
  // Hidden until ShowLine starts a layout; a stop then shows \"Desenhar\" in its place.
  BitParar->setVisible(false);
  BitDesenhar = MakeButton(this, "BitDesenhar", QStringLiteral("&Desenhar"), {0, 0, 75, 25});
  BitDesenhar->setToolTip(QStringLiteral("Desenha o diagrama de novo."));
  BitDesenhar->setVisible(false);
  BitFechar = MakeButton(this, "BitFechar", QStringLiteral("&Fechar"), {0, 0, 75, 25}, ButtonKind::Close);
  for (QPushButton* button : {BitAmpliar, BitReduzir, BitAjustar, BitTamanhoReal, BitSalvar, BitImprimir})
    buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(BitParar);
  buttons->addWidget(BitDesenhar);
  buttons->addWidget(BitFechar);
  layout->addLayout(buttons);
  // The buttons zoom about the middle of the view, by larger steps than
  // the wheel.
  connect(BitAmpliar, &QPushButton::clicked, this, [this] {
    // The wheel leaves the anchor under the mouse, which during a click is over the button and not
    // the drawing, so it is set again before each step.
    view_->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    view_->ZoomBy(ButtonZoom);
  });
  connect(BitReduzir, &QPushButton::clicked, this, [this] {
    view_->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    view_->ZoomBy(1 / ButtonZoom);
  });
  connect(BitAjustar, &QPushButton::clicked, this, [this] { view_->Fit(); });
  connect(BitTamanhoReal, &QPushButton::clicked, this, [this] { view_->ActualSize(); });
  // A copy is passed because ShowLine assigns its argument to graph_; handing it graph_ itself
  // would make that a self-assignment.
  connect(BitDesenhar, &QPushButton::clicked, this, [this] { ShowLine(LineGraph(graph_), coloured_); });
  connect(BitSalvar, &QPushButton::clicked, this, &TDiagram::BitSalvarClick);
  connect(BitImprimir, &QPushButton::clicked, this, &TDiagram::BitImprimirClick);
  connect(BitParar, &QPushButton::clicked, this, &TDiagram::BitPararClick);
  pollTimer_ = new QTimer(this);
  // The timer only gets its interval here. ShowLine starts it, and TakeLayout or a stop ends it,
  // so an idle window does not poll.
  pollTimer_->setInterval(20);
  connect(pollTimer_, &QTimer::timeout, this, &TDiagram::TakeLayout);
  connect(BitFechar, &QPushButton::clicked, this, &QDialog::accept);
  resize(900, 600);
  layout->activate();
}

TDiagram::~TDiagram() {
  // A layout still running cannot be interrupted; its result is dropped,
  // and the worker is joined here before the members it never touches go.
  worker_ = {};
  // Destroying each jthread joins it. Set-aside workers also hold this object's address and write
  // done_ under doneMutex_, so they must end while both still exist; the destructor can therefore
  // wait for layouts the user gave up.
  setAside_.clear();
}

// Replaces the line on show, even while an earlier layout is running. The graph and the colouring
// are kept, so \"Desenhar\" can repeat the call and Finish can use them after this method has
// returned.
void TDiagram::ShowLine(const LineGraph& graph, bool coloured) {
  graph_ = graph;
  coloured_ = coloured;
  layout_ = DiagramLayout{};
  // From here on a result of an earlier request no longer matches and is dropped when TakeLayout
  // collects it.
  ++generation_;
  QString message;
  if (graph.check.outcome == RunOutcome::TooManyTasks && graph.nodes.empty()) {
    message = QStringLiteral("A linha tem %1 processos; o diagrama desenha até %2.")
                  .arg(graph.check.count)
                  .arg(MaxDrawnTasks);
  } else if (!graph.check.Completed()) {
    message = FromText(OutcomeMessage(graph.check));
  }
  // Kept apart from the label, which may show the progress text meanwhile; Finish puts this
  // message back.
  lineMessage_ = message;
  // With no nodes there is nothing to lay out: Finish runs at once with an empty layout, which
  // clears the scene and leaves saving and printing disabled.
  if (graph.nodes.empty()) {
    Finish(DiagramLayout{});
    return;
  }
  // The layout takes seconds on long lines: it runs on a worker, and the
  // window stays live with its message, the busy cursor and "Parar".
  StaticTextMensagem->setText(message.isEmpty() ? QStringLiteral("Desenhando o diagrama de %1 processos…")
                                                      .arg(graph.nodes.size())
                                                : message);
  StaticTextMensagem->setVisible(true);
  StaticTextMensagem->setStyleSheet(graph.check.Completed() ? QString() : QStringLiteral("color: #c00000;"));
  scene_->clear();
  BitSalvar->setEnabled(false);
  BitImprimir->setEnabled(false);
  BitDesenhar->setVisible(false);
  BitParar->setVisible(true);
  BitParar->setEnabled(true);
  // One busy cursor serves overlapping requests, so a second call during a layout keeps the one
  // already there.
  if (!busy_) busy_.emplace();
  const int generation = generation_;
  // Assigning over a running jthread would join it and freeze the window until the old layout
  // ended; moving it aside leaves worker_ free at once.
  if (worker_.joinable()) setAside_.push_back(std::move(worker_));
  // The worker gets its own copies of the graph and the number, because the window's thread may
  // replace graph_ and raise generation_ while LayOut runs. The slow part runs without the lock.
  worker_ = std::jthread([this, graph, generation] {
    DiagramLayout layout = LayOut(graph);
    // A stopped layout may end after a later one: it never overwrites it.
    const std::lock_guard lock(doneMutex_);
    // If result 3 is waiting when layout 2 ends, 3 < 2 is false and 2 is dropped; a waiting 2 does
    // give way to 3.
    if (!done_ || done_->first < generation) done_ = {generation, std::move(layout)};
  });
  pollTimer_->start();
}

// The window's thread looks for the worker's result now and then, so the
// controls are only touched here.
void TDiagram::TakeLayout() {
  std::optional<std::pair<int, DiagramLayout>> done;
  {
    const std::lock_guard lock(doneMutex_);
    // The swap empties done_, so a result is taken only once, and the lock is released before the
    // slow drawing starts.
    done.swap(done_);
  }
  if (!done) return;
  // The timer keeps running here, since the awaited result is still to come after a stale one.
  if (done->first != generation_) return;  // stopped, or replaced by a later line
  pollTimer_->stop();
  Finish(done->second);
}

// The common end of both paths, with a worker's result or with the empty layout for a graph
// without nodes. It must run on the window's thread, as it changes widgets and the scene.
void TDiagram::Finish(const DiagramLayout& layout) {
  busy_.reset();
  BitParar->setVisible(false);
  layout_ = layout;
  QString message = lineMessage_;
  // A failed layout replaces the line's message only if there were nodes to draw; an empty graph
  // keeps the message that explains it.
  if (!graph_.nodes.empty() && !layout_.laidOut) message = QStringLiteral("Não foi possível desenhar o diagrama.");
  StaticTextMensagem->setText(message);
  StaticTextMensagem->setVisible(!message.isEmpty());
  StaticTextMensagem->setStyleSheet(graph_.check.Completed() ? QString() : QStringLiteral("color: #c00000;"));
  // Draw reads layout_, so the assignment above has to come first. If the layout failed, Draw just
  // empties the scene.
  Draw(coloured_);
  BitSalvar->setEnabled(layout_.laidOut);
  BitImprimir->setEnabled(layout_.laidOut);
}

// The stop is only on the window's side: the thread stays in worker_ and runs to its end. If it
// was started as 5, generation_ is now 6 and its result can no longer match.
void TDiagram::BitPararClick() {
  if (!LayingOut()) return;
  ++generation_;  // the running layout's result is dropped
  pollTimer_->stop();
  busy_.reset();
  BitParar->setVisible(false);
  BitDesenhar->setVisible(true);
  StaticTextMensagem->setText(QStringLiteral("Desenho do diagrama interrompido. \"Desenhar\" o desenha de novo."));
  StaticTextMensagem->setStyleSheet(QString());
}

// The busy cursor doubles as the state: ShowLine creates it, and Finish and BitPararClick remove
// it.
bool TDiagram::LayingOut() const { return busy_.has_value(); }

// Rebuilds the scene from graph_ and layout_, which are matched by index; each loop stops at the
// shorter list. Items added later lie on top, so the order is group boxes, arcs, then nodes, whose
// fill covers what runs beneath them.
void TDiagram::Draw(bool coloured) {
  scene_->clear();
  // Clearing the scene deleted the legend's items, so the pointers to them must go too.
  legend_.clear();
  stationsColoured_ = 0;
  GraphDiagrama->resetTransform();
  if (!layout_.laidOut) return;
  // The groups that a rule puts in one station, boxed behind their tasks.
  for (std::size_t k = 0; k < graph_.together.size() && k < layout_.together.size(); ++k) {
    const PlacedNode& place = layout_.together[k];
    // A group without a width has no place in the layout and gets no box.
    if (place.width <= 0) continue;
    QPainterPath path;
    // Places give the centre, while QRectF wants the top left corner: a 40 by 20 place at (100,
    // 50) starts at (80, 40).
    path.addRoundedRect(QRectF(place.x - place.width / 2, place.y - place.height / 2, place.width, place.height), 8,
                        8);
    auto* box = scene_->addPath(path, QPen(QColor(0x1f, 0x4e, 0x9a), 1.2, Qt::DashLine), QColor(0xe8, 0xf0, 0xfb));
    box->setToolTip(QStringLiteral("Processos que ficam juntos na mesma estação (restrição da linha)"));
    auto* label = scene_->addSimpleText(QStringLiteral("juntos"), SansSerif(8));
    label->setBrush(QColor(0x1f, 0x4e, 0x9a));
    label->setPos(place.x - place.width / 2 + 4, place.y - place.height / 2 + 1);
  }
  for (std::size_t i = 0; i < graph_.arcs.size() && i < layout_.arcs.size(); ++i) {
    const GraphArc& arc = graph_.arcs[i];
    // The user's own data, even when implied: lighter, never hidden.
    const QColor colour = arc.inCycle ? Red : arc.transitive ? QColor(0xb8, 0xb8, 0xb8) : QColor(0x30, 0x30, 0x30);
    AddArc(*scene_, layout_.arcs[i], colour, arc.transitive ? Qt::DashLine : Qt::SolidLine);
  }
  for (const PlacedArc& arc : layout_.unknownArcs) AddArc(*scene_, arc, Red, Qt::DashLine);
  const QFont font = SansSerif(10);
  int stations = 0;
  for (std::size_t i = 0; i < graph_.nodes.size() && i < layout_.nodes.size(); ++i) {
    const GraphNode& node = graph_.nodes[i];
    const PlacedNode& place = layout_.nodes[i];
    const QRectF box(place.x - place.width / 2, place.y - place.height / 2, place.width, place.height);
    // Station 0 means no station, so such a task stays white even in a coloured drawing.
    const QColor fill = coloured && node.station > 0 ? StationColour(node.station) : QColor(Qt::white);
    // Number 0 marks a task without a usable number: it gets a red outline, and its tooltip shows
    // the text in numberText instead.
    auto* ellipse = scene_->addEllipse(box, QPen(node.number == 0 ? Red : QColor(0x30, 0x30, 0x30), 1.2), fill);
    QString tip = QStringLiteral("Processo %1").arg(node.number != 0 ? QString::number(node.number)
                                                                     : QString::fromStdString(node.numberText));
    if (!node.description.empty()) tip += QStringLiteral(": ") + QString::fromStdString(node.description);
    if (coloured && node.station > 0) tip += QStringLiteral("\nEstação %1").arg(node.station);
    ellipse->setToolTip(tip);
    auto* label = scene_->addSimpleText(QString::fromStdString(NodeLabel(node)), font);
    // The text's size is known only once the item exists, so the label is created first and then
    // moved to the node's centre.
    const QRectF text = label->boundingRect();
    label->setPos(place.x - text.width() / 2, place.y - text.height() / 2);
    label->setToolTip(tip);
    stations = std::max(stations, node.station);
  }
  for (std::size_t i = 0; i < graph_.unknown.size() && i < layout_.unknown.size(); ++i) {
    const PlacedNode& place = layout_.unknown[i];
    auto* box = scene_->addRect(QRectF(place.x - place.width / 2, place.y - place.height / 2, place.width, place.height),
                                QPen(Red, 1.2, Qt::DashLine), QColor(0xff, 0xe8, 0xe8));
    box->setToolTip(QStringLiteral("O processo %1 não existe na linha.").arg(graph_.unknown[i].number));
    auto* label = scene_->addSimpleText(QStringLiteral("?%1").arg(graph_.unknown[i].number), font);
    label->setBrush(Red);
    const QRectF text = label->boundingRect();
    label->setPos(place.x - text.width() / 2, place.y - text.height() / 2);
  }
  // The legend, beside the drawing, so a saved or printed diagram has it;
  // not beyond MaxLegendStations, where the colours repeat and the legend
  // would dwarf the drawing (each node's tooltip names its station).
  if (coloured) stationsColoured_ = stations;
  if (coloured && stations <= MaxLegendStations) {
    const double left = layout_.width + 24;
    // Runs to the highest station found, so one without tasks in between is listed as well. The
    // rows are 16 apart: 4, 20, 36 and so on.
    for (int s = 1; s <= stations; ++s) {
      const double top = 4 + (s - 1) * 16.0;
      legend_.push_back(scene_->addRect(QRectF(left, top, 12, 12), QPen(QColor(0x30, 0x30, 0x30)), StationColour(s)));
      QGraphicsSimpleTextItem* text = scene_->addSimpleText(QStringLiteral("Estação %1").arg(s), font);
      text->setPos(left + 18, top - 1);
      legend_.push_back(text);
    }
  }
  // Set explicitly because a scene's automatic rectangle grows but never shrinks, so a short line
  // drawn after a long one would keep the long one's extent. The 10 units are a margin.
  scene_->setSceneRect(scene_->itemsBoundingRect().adjusted(-10, -10, 10, 10));
  // Each new drawing starts fitted, which discards the user's earlier zoom.
  view_->Fit();
}

// Renders the whole scene, legend included, into memory; any format other than \"svg\" and \"png\"
// gives a PDF. In the SVG and PDF branches the painter is declared after its device, so it ends
// first and the output is complete before the bytes are returned.
QByteArray TDiagram::Render(const QString& format) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QRectF source = scene_->sceneRect();
  if (format == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(source.size().toSize());
    // The scene's rectangle rarely starts at the origin, because of its margin, so the drawing is
    // shifted to start at (0, 0) in the file.
    svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
    svg.setTitle(windowTitle());
    QPainter painter(&svg);
    scene_->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
  } else if (format == QLatin1String("png")) {
    // Twice the points, for a sharp picture.
    QImage image((source.size() * 2).toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it needs a fill; white matches the view's
    // background. A scene of 400 by 300 gives 800 by 600 pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene_->render(&painter, QRectF(image.rect()), source);
    // Painting must be over before the image is saved.
    painter.end();
    image.save(&buffer, "PNG");
  } else {
    QPdfWriter pdf(&buffer);
    pdf.setTitle(windowTitle());
    // Page size and orientation must be set before the painter begins, since the first page and
    // the viewport used below depend on them.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&pdf);
    painter.setRenderHint(QPainter::Antialiasing);
    scene_->render(&painter, QRectF(painter.viewport()), source, Qt::KeepAspectRatio);
  }
  return bytes;
}

// Unites the bounds of the items outside legend_ and adds a margin of 4. With an empty scene only
// the margin is left, a rectangle of 8 by 8 around the origin.
QRectF TDiagram::DrawingRect() const {
  QRectF drawing;
  for (const QGraphicsItem* item : scene_->items())
    if (std::find(legend_.begin(), legend_.end(), item) == legend_.end())
      drawing |= item->sceneBoundingRect();
  return drawing.adjusted(-4, -4, 4, 4);
}

void TDiagram::PaintDrawing(QPainter& painter, const QRectF& target, const QRectF& source) const {
  // The legend is hidden for the length of the call and shown again afterwards, so the scene on
  // screen ends as it was. The method is const but does touch the items, so it belongs on the
  // window's thread.
  for (QGraphicsItem* item : legend_) item->setVisible(false);
  painter.setRenderHint(QPainter::Antialiasing);
  scene_->render(&painter, target, source, Qt::KeepAspectRatio);
  for (QGraphicsItem* item : legend_) item->setVisible(true);
}

void TDiagram::BitSalvarClick() {
  // The button is disabled without a drawing, but the method is public and can be called directly.
  if (!layout_.laidOut) return;
  const std::optional<ExportAnswer> answer =
      AskExportPath(messages_, this,
                    {{QStringLiteral("Imagem SVG (*.svg)"), QStringLiteral("svg")},
                     {QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("png")},
                     {QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf")}},
                    lastSave_);
  // Without an answer nothing is rendered or written.
  if (answer) WriteExport(messages_, answer->path, Render(answer->extension));
}

void TDiagram::BitImprimirClick() {
  // Without a layout the printer is not called at all; that case and a failed print give the same
  // message.
  if (!layout_.laidOut || !printer_.Print(Render(QStringLiteral("pdf"))))
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
}

}  // namespace balanceamento::ui
