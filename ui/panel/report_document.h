#pragma once

// The report to hand in: a Portuguese A4 document of a balance, computed or
// adjusted by hand, with its line file, date, method and outcome, the cycle
// (and takt) time, the figures, the station-load chart, a table of the
// stations with their tasks and, for lines small enough, the precedence
// diagram coloured by station; on a line with models, a section per model
// with its own chart and station times. The chart and the diagram are drawn as
// vectors within the text frame, their texts at 8 points or more; a
// diagram too large for one landscape page at that size is split over
// several. Headings stay with what follows them, the stations' table
// repeats its titles on every page, and pages are numbered. Numbers are
// written the Brazilian way ("60", "552", "92,0 %", "3,74").

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "line_figures.h"
#include "line_graph.h"
#include "station_sheet.h"

namespace balanceamento::ui {

struct ReportContent {
  QString lineFile;
  QDateTime when;
  QString outcome;  // the method and how it ended
  LineFigures figures;
  std::optional<double> taktTime;
  std::optional<std::int32_t> lowerBound;  // the exact method's
  std::vector<std::int32_t> overloaded;    // stations above the cycle time (from 1)
  std::vector<StationSheetRow> rows;
  // The line's rules, which the balance keeps: their file and each rule
  // with its line; none for a line without rules.
  QString rulesFile;
  std::vector<std::pair<int, QString>> rules;
  // On a line with models, a section of its own for each: its demand, its
  // figures, its chart and its stations, with the model's times.
  struct Model {
    QString name;
    double demand = 0;
    LineFigures figures;
    std::vector<std::int32_t> overloaded;  // its stations above the cycle time (from 1)
  };
  std::vector<Model> models;
};

// The document as PDF bytes. `graph`, coloured by station, adds the
// precedence diagram; none leaves it out. The chart and the diagram are
// laid out here, so a QApplication must exist (the offscreen platform will
// do); no window is shown.
QByteArray ReportPdf(const ReportContent& content, const LineGraph* graph);

// A number as the report writes it: a decimal comma, no thousands
// separator, at most `decimals` places and no trailing zeros.
QString ReportNumber(double value, int decimals = 4);

}  // namespace balanceamento::ui
