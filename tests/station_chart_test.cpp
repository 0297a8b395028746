#include "StationChart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QGraphicsTextItem>
#include <QValueAxis>

#include "line_figures.h"
#include "report_document.h"
#include "test_support.h"

namespace balanceamento {
namespace {

// The axis that numbers the stations stays readable however many there
// are: twenty numbers at most, ten beyond 100 stations, and the few
// stations of a short line each numbered.
TEST(StationChartTest, TheStationAxisThinsItsNumbersOnLongLines) {
  struct Case {
    int stations;
    double interval;
  };
  for (const Case c : {Case{12, 1}, Case{100, 5}, Case{101, 20}, Case{172, 20}, Case{201, 50}, Case{1000, 100}, Case{5000, 500}}) {
    LineFigures figures;
    figures.cycleTime = 10;
    for (int s = 0; s < c.stations; ++s) {
      figures.stations.push_back({StationTask{s + 1, 10.0f}});
      figures.stationTimes.push_back(10);
    }
    ui::StationChart chart;
    chart.resize(900, 400);
    chart.ShowStations(figures, {});
    const QValueAxis* axis = nullptr;
    for (QAbstractAxis* candidate : chart.chart()->axes(Qt::Horizontal))
      if (candidate->isVisible()) axis = qobject_cast<QValueAxis*>(candidate);
    ASSERT_NE(axis, nullptr) << c.stations;
    EXPECT_EQ(axis->tickInterval(), c.interval) << c.stations;
    EXPECT_LE(c.stations / axis->tickInterval(), 20.0) << c.stations;
    EXPECT_EQ(chart.PieceToolTip(c.stations - 1, 0), QStringLiteral("Processo %1\nTempo = 10.0000\nEstação %1").arg(c.stations));
  }
}


// A chart emptied while hidden and filled again once shown has one set of
// axes: the old titles and numbers do not stay behind the new ones.
TEST(StationChartTest, AChartClearedWhileHiddenKeepsNoOldAxes) {
  const auto figuresOf = [](int stations, float time) {
    LineFigures figures;
    figures.cycleTime = time;
    for (int s = 0; s < stations; ++s) {
      figures.stations.push_back({StationTask{s + 1, time}});
      figures.stationTimes.push_back(time);
    }
    return figures;
  };
  const auto visibleTexts = [](const ui::StationChart& chart, const QString& text) {
    int count = 0;
    for (QGraphicsItem* item : chart.scene()->items()) {
      const auto* shown = dynamic_cast<QGraphicsTextItem*>(item);
      if (shown && shown->isVisible() && shown->toPlainText() == text) ++count;
    }
    return count;
  };
  ui::StationChart chart;
  chart.resize(600, 400);
  chart.show();
  chart.ShowStations(figuresOf(3, 80), {});
  QApplication::processEvents();
  ASSERT_EQ(visibleTexts(chart, "Estação"), 1);
  chart.hide();
  chart.Clear();
  QApplication::processEvents();
  chart.show();
  chart.ShowStations(figuresOf(7, 2000), {});
  QApplication::processEvents();
  EXPECT_EQ(visibleTexts(chart, "Estação"), 1);
  EXPECT_EQ(visibleTexts(chart, "Tempo"), 1);
}

// Past 24 tasks to a bar each station is one block, its tasks listed in its
// tooltip; the pieces can still be picked. A pinned piece's mark keeps its
// size on a piece too short for it.
TEST(StationChartTest, CrowdedBarsAreBlocksAndPinMarksKeepTheirSize) {
  for (const int crowded : {24, 40}) {
    LineFigures figures;
    figures.cycleTime = 100;
    figures.stations.resize(2);
    for (int t = 1; t <= crowded; ++t) figures.stations[0].push_back(StationTask{t, 1.0f});
    figures.stations[1] = {StationTask{100, 90.0f}, StationTask{101, 0.2f}};
    figures.stationTimes = {static_cast<double>(crowded), 90.2};
    ui::StationChart chart;
    chart.resize(600, 400);
    chart.show();
    chart.ShowStations(figures, {{1, QStringLiteral("Parafusar")}});
    chart.SetPinned({101});
    QApplication::processEvents();
    const auto* bars = qobject_cast<QStackedBarSeries*>(chart.chart()->series().constFirst());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(chart.DrawsBlocks(), crowded > 24) << crowded;
    EXPECT_EQ(bars->count(), crowded > 24 ? 1 : crowded) << crowded;
    EXPECT_TRUE(chart.PieceCentre(40 < crowded ? 1 : crowded).has_value());
    if (crowded > 24) {
      const QStringList tip = chart.StationToolTip(0).split('\n');
      EXPECT_EQ(tip.value(0), "Estação 1: 40 processos, tempo = 40.0000");
      EXPECT_EQ(tip.value(1), "1: Parafusar (1.0000)");
      EXPECT_EQ(tip.constLast(), "… e mais 10 processos");
    }
    int marks = 0;
    for (QGraphicsItem* item : chart.scene()->items()) {
      const auto* mark = dynamic_cast<QGraphicsRectItem*>(item);
      if (!mark || mark->brush().color() != Qt::black || !mark->isVisible()) continue;
      ++marks;
      EXPECT_GE(mark->rect().height(), 7.0) << crowded;
    }
    EXPECT_EQ(marks, 1) << crowded;
  }
}

// The report's chart stays inside the text frame whatever the number of
// stations, its texts at 8 points or more: no word of any page (read back
// with pdftotext) stands in the side margins of 18 mm or is smaller.
TEST(ReportDocumentTest, TheChartStaysInsideTheTextFrame) {
  for (const int stations : {11, 60}) {
    ui::ReportContent content;
    content.lineFile = QStringLiteral("linha.txt");
    content.figures.cycleTime = 1000;
    for (int s = 0; s < stations; ++s) {
      content.figures.stations.push_back({StationTask{s + 1, 990.0f}});
      content.figures.stationTimes.push_back(990);
      content.rows.push_back(StationSheetRow{s + 1, s + 1, "Montar", 990, 990, 10, 99});
    }
    content.figures.stationsUsed = stations;
    testing::TemporaryDirectory directory;
    const std::filesystem::path pdf = directory / "relatorio.pdf";
    testing::WriteFile(pdf, ui::ReportPdf(content, nullptr).toStdString());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()),
                                             QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(text.readAllStandardOutput());
    const double margin = 18 / 25.4 * 72 - 1;
    int words = 0;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    for (auto match = word.globalMatch(boxes); match.hasNext(); ++words) {
      const QRegularExpressionMatch found = match.next();
      EXPECT_GE(found.captured(1).toDouble(), margin) << stations;
      EXPECT_LE(found.captured(3).toDouble(), 595 - margin) << stations;
      // A word's box is about 1.15 times its size in points.
      EXPECT_GE(found.captured(4).toDouble() - found.captured(2).toDouble(), 8 * 1.1) << stations;
    }
    EXPECT_GT(words, 100) << stations;
  }
}

}  // namespace
}  // namespace balanceamento
