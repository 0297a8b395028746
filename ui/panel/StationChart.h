#pragma once

// The station-load chart: one bar per station, in order, stacked from its
// tasks in the order they were assigned, each piece labelled with its task
// number where the number fits and explained by a tooltip; a line marks the
// cycle time, so idle time shows as the gap above each bar. It can be
// rendered to PNG, SVG or PDF bytes for saving and printing.
//
// Once made movable, a piece can be dragged onto another station's bar, or
// beyond the last bar for a new station; with the keyboard, the arrow keys
// and Tab move a selection through the pieces and Ctrl+Left and Ctrl+Right
// ask to move the selected one to the previous or the next station. A
// piece's context menu, or F on the selected one, pins or unpins its task
// (a pinned piece has a black corner). The chart only asks (MoveRequested,
// PinToggled); the window decides and shows the result.

#include <QByteArray>
#include <QChartView>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <functional>
#include <vector>

#include "line_figures.h"

class QBarCategoryAxis;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace balanceamento::ui {

enum class ChartFormat { Png, Svg, Pdf };

class StationChart : public QChartView {
 public:
  explicit StationChart(QWidget* parent = nullptr);

  // Shows the stations of `figures`; `descriptions` gives each task number's
  // description for the tooltips. The bars of the `overloaded` stations
  // (from 1) are drawn in the warning colours.
  void ShowStations(const LineFigures& figures, const QHash<int, QString>& descriptions,
                    const std::vector<std::int32_t>& overloaded = {});
  void Clear();
  bool IsEmpty() const { return pieces_.empty(); }

  // The chart as a file of the format, drawn at a size fit for a page
  // whatever the window's size.
  QByteArray Render(ChartFormat format);
  // Paints the chart into `target` of a page, as vectors, laid out as if
  // the view were `target`'s size in pixels: on a page of 72 dots per inch
  // its texts have their sizes in points.
  void Paint(QPainter& painter, const QRectF& target);

  // The text of the piece of a station (from 0) at a place in its stack
  // (from 0), as its tooltip shows it.
  QString PieceToolTip(int station, int place) const;
  // The tooltip of a station drawn as one block: its tasks, time and count.
  QString StationToolTip(int station) const;
  // The stations (from 1) drawn in the warning colours.
  std::vector<std::int32_t> FlaggedStations() const;
  // True when each station is drawn as one block (many tasks to a bar).
  bool DrawsBlocks() const { return blocks_; }

  // Called with a task number and the station (from 0; the number of
  // stations for a new one) the user moved it to. Pieces can be moved while
  // this is set and the chart is enabled.
  std::function<void(std::int32_t task, std::int32_t toStation)> MoveRequested;
  // Called with a task number to pin or unpin.
  std::function<void(std::int32_t task)> PinToggled;
  // The tasks shown as pinned.
  void SetPinned(const QSet<std::int32_t>& tasks);
  // The selected piece's task number, or -1; selecting a task not shown
  // clears the selection.
  std::int32_t SelectedTask() const;
  void SelectTask(std::int32_t task);
  // The place in the view of the middle of a task's piece (for tests and
  // the tooltip), or nothing when it is not shown.
  std::optional<QPoint> PieceCentre(std::int32_t task) const;
  // While a piece is dragged, the station (from 0) marked as where it would
  // go; -1 when none is.
  int DropStation() const { return dropStation_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Piece {
    int station = 0;
    int place = 0;
    StationTask task;
    double base = 0;  // the station time below it
    QGraphicsSimpleTextItem* label = nullptr;
  };
  void PlaceLabels();
  // Draws the chart into `target` as laid out at `logical` pixels, then
  // lays it out again at the window's size.
  void DrawAt(QPainter& painter, const QRectF& target, QSize logical);
  bool Movable() const { return MoveRequested && isEnabled() && !pieces_.empty(); }
  // The piece under a point of the view, or -1; the station (from 0) under
  // it, which may lie before the first or beyond the last.
  int PieceAt(QPointF at) const;
  int StationAt(QPointF at) const;
  QRectF PieceRect(const Piece& piece) const;  // in the chart's coordinates
  void Select(int piece, bool showTip);
  void ShowDropTarget(int station);  // -1 hides the mark

  QBarCategoryAxis* categories_;
  QValueAxis* stationAxis_;
  QValueAxis* timeAxis_;
  std::vector<Piece> pieces_;
  std::vector<std::vector<std::size_t>> byLayer_;  // pieces_ index of each station's piece in a layer
  QHash<int, QString> descriptions_;
  int stations_ = 0;
  bool blocks_ = false;
  int selected_ = -1;  // pieces_ index
  int dragged_ = -1;   // pieces_ index of the piece being dragged
  QGraphicsRectItem* selection_ = nullptr;
  QGraphicsRectItem* dropMark_ = nullptr;
  int dropStation_ = -1;
  QSet<std::int32_t> pinned_;
  std::vector<QGraphicsRectItem*> pinMarks_;  // one per pinned piece shown
};

}  // namespace balanceamento::ui
