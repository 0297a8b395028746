#include "Diagrama.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

#include "Abrir.h"
#include "Analise.h"
#include "FileBrowserGroup.h"
#include "Resultado.h"
#include "balancing_state.h"
#include "capturing_printer.h"
#include "parameters.h"
#include "random.h"
#include "recording_messages.h"
#include "test_support.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

using testing::CapturingPrinter;
using testing::ExampleLine;
using testing::ReadFile;
using testing::RecordingMessages;
using testing::TemporaryDirectory;
using testing::WaitUntil;
using testing::WhenModalShows;
using testing::WriteFile;

// Every text drawn in the diagram's scene.
QStringList Texts(const ui::TDiagram& diagram) {
  QStringList texts;
  for (const QGraphicsItem* item : diagram.GraphDiagrama->scene()->items())
    if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) texts << text->text();
  return texts;
}

class DiagramaTest : public ::testing::Test {
 protected:
  DiagramaTest() { std::filesystem::create_directories(work.path()); }

  // Opens the editor's diagram of the four columns and runs `look` on it.
  void EditorDiagram(const QStringList& columns, const std::function<void(ui::TDiagram&)>& look) {
    const std::array<QPlainTextEdit*, 4> memos = {open.Memo1, open.Memo2, open.Memo3, open.Memo4};
    for (std::size_t i = 0; i < memos.size(); ++i) memos[i]->setPlainText(columns[static_cast<qsizetype>(i)]);
    bool shown = false;
    WhenModalShows([&](QDialog& dialog) {
      auto* diagram = dynamic_cast<ui::TDiagram*>(&dialog);
      ASSERT_NE(diagram, nullptr);
      shown = true;
      ASSERT_TRUE(WaitUntil([diagram] { return !diagram->LayingOut(); }));
      look(*diagram);
      dialog.close();
    });
    open.BitDiagrama->click();
    EXPECT_TRUE(shown);
  }

  TemporaryDirectory directory;
  WorkDirectory work{directory / "trabalho"};
  RecordingMessages messages;
  CapturingPrinter printer;
  ui::TOpen open{work, messages, &printer};
};

TEST_F(DiagramaTest, TheEditorDrawsTheColumnsAsTypedLeftToRight) {
  EditorDiagram({"1\n2\n3\n4\n5", "A\nB\nC\nD\nE", "5\n4\n6\n3\n2", "-\n-\n-\n1\n2,3"}, [](ui::TDiagram& diagram) {
    EXPECT_EQ(diagram.windowTitle(), "Diagrama de precedência");
    EXPECT_FALSE(diagram.StaticTextMensagem->isVisibleTo(&diagram));
    const LineGraph& graph = diagram.Graph();
    const ui::DiagramLayout& layout = diagram.Layout();
    ASSERT_TRUE(layout.laidOut);
    ASSERT_EQ(graph.nodes.size(), 5u);
    ASSERT_EQ(layout.nodes.size(), 5u);
    EXPECT_EQ(graph.arcs.size(), 3u);
    // Every arrow points to the right: predecessors stand to the left.
    for (const GraphArc& arc : graph.arcs) EXPECT_LT(layout.nodes[arc.from].x, layout.nodes[arc.to].x);
    const QStringList texts = Texts(diagram);
    EXPECT_TRUE(texts.contains("4\n3")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("Estação 1"));  // no run, no legend
  });
}

TEST_F(DiagramaTest, AnInvalidLineIsStillDrawnWithTheRunsMessage) {
  EditorDiagram({"1\n2\n3", "\n\n", "1\n1\n1", "-\n3,7\n2"}, [](ui::TDiagram& diagram) {
    EXPECT_TRUE(diagram.StaticTextMensagem->isVisibleTo(&diagram));
    EXPECT_EQ(diagram.StaticTextMensagem->text(), "O processo 2 tem como predecessor o processo 7, que não existe na linha de montagem.");
    EXPECT_TRUE(diagram.Layout().laidOut);
    EXPECT_TRUE(Texts(diagram).contains("?7"));
  });
  EditorDiagram({"1\n2\n3", "\n\n", "1\n1\n1", "-\n3\n2"}, [](ui::TDiagram& diagram) {
    EXPECT_EQ(diagram.StaticTextMensagem->text(), "Há um ciclo de precedência entre os processos 2 e 3.");
    int red = 0;
    for (const GraphArc& arc : diagram.Graph().arcs) red += arc.inCycle ? 1 : 0;
    EXPECT_EQ(red, 2);
  });
  // Too many rows to lay out: said, nothing drawn.
  QString many;
  for (std::size_t i = 1; i <= MaxDrawnTasks + 1; ++i) many += QString::number(i) + "\n";
  EditorDiagram({many, "", "", ""}, [](ui::TDiagram& diagram) {
    EXPECT_EQ(diagram.StaticTextMensagem->text(),
              QStringLiteral("A linha tem %1 processos; o diagrama desenha até %2.").arg(MaxDrawnTasks + 1).arg(MaxDrawnTasks));
    EXPECT_FALSE(diagram.Layout().laidOut);
    EXPECT_TRUE(diagram.GraphDiagrama->scene()->items().isEmpty());
    EXPECT_FALSE(diagram.BitSalvar->isEnabled());
  });
}

TEST_F(DiagramaTest, SavesAndPrintsTheDrawing) {
  EditorDiagram({"1\n2", "A\nB", "1\n2", "-\n1"}, [this](ui::TDiagram& diagram) {
    const std::pair<const char*, QByteArray> formats[] = {
        {"d.svg", QByteArray("<?xml")}, {"d.png", QByteArray("\x89PNG")}, {"d.pdf", QByteArray("%PDF")}};
    for (const auto& [name, magic] : formats) {
      messages.saveAnswers.push_back({QString::fromStdString((directory / name).string()), 0});
      diagram.BitSalvar->click();
      EXPECT_TRUE(QByteArray::fromStdString(ReadFile(directory / name)).startsWith(magic)) << name;
    }
    diagram.BitImprimir->click();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0].startsWith("%PDF"));
  });
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DiagramaTest, TheBalancingWindowDrawsItsLastRunByStation) {
  const std::filesystem::path lines = directory / "linhas";
  std::filesystem::create_directories(lines);
  WriteFile(lines / "exemplo.txt", ExampleLine);
  auto state = std::make_unique<BalancingState>();
  RandomGenerator random;
  ui::TResults results(work, *state, random, messages, printer);
  EXPECT_FALSE(results.Analise->BitDiagrama->isEnabled());
  results.Browser->SetCurrentDirectory(QString::fromStdString(lines.string()));
  results.FileListBox1->setCurrentItem(results.FileListBox1->findItems("exemplo.txt", Qt::MatchExactly).constFirst());
  results.CycleTime = CycleTimeWithMargin(10);
  results.Analise->ComboMetodo->setCurrentIndex(1);
  QSignalSpy finished(results.Analise, &ui::TAnalysis::SearchFinished);
  results.BitBalancear->click();
  ASSERT_TRUE(finished.wait(30000));
  ASSERT_TRUE(results.Analise->BitDiagrama->isEnabled());

  bool shown = false;
  WhenModalShows([&](QDialog& dialog) {
    auto& diagram = dynamic_cast<ui::TDiagram&>(dialog);
    shown = true;
    ASSERT_TRUE(WaitUntil([&diagram] { return !diagram.LayingOut(); }));
    // Each task's colour is its station in the report.
    const std::string report = ReadFile(work.ResultsFile());
    for (const GraphNode& node : diagram.Graph().nodes) {
      const std::size_t at = report.find("Processo " + std::to_string(node.number) + "\t");
      ASSERT_NE(at, std::string::npos);
      const std::size_t station = report.rfind("Estacao ", at);
      EXPECT_EQ(std::to_string(node.station), report.substr(station + 8, report.find(':', station) - station - 8));
    }
    EXPECT_EQ(diagram.Graph().nodes[2].description, "C");
    const QStringList texts = Texts(diagram);
    EXPECT_TRUE(texts.contains("Estação 1"));
    EXPECT_TRUE(texts.contains("Estação 2"));
    dialog.close();
  });
  results.Analise->BitDiagrama->click();
  EXPECT_TRUE(shown);
}

// No two of the first twelve station colours look alike: their distance in
// CIELAB is at least 18 (a pair under 10 reads as one colour).
TEST(StationColourTest, TheFirstTwelveStandApart) {
  const auto lab = [](const QColor& colour) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double r = linear(colour.redF()), g = linear(colour.greenF()), b = linear(colour.blueF());
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047), y = f(0.2126 * r + 0.7152 * g + 0.0722 * b),
                 z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return std::array<double, 3>{116 * y - 16, 500 * (x - y), 200 * (y - z)};
  };
  for (int a = 1; a <= 12; ++a)
    for (int b = a + 1; b <= 12; ++b) {
      const auto p = lab(ui::StationColour(a)), q = lab(ui::StationColour(b));
      EXPECT_GE(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 18.0) << a << " and " << b;
    }
}

// A long line's layout runs on a worker: "Parar" stops waiting for it and
// says so, and the window closes at once, the late result dropped. Without
// it the drawing comes; with many stations, without the legend, whose
// colours would repeat, while each node's tooltip names its station.
TEST_F(DiagramaTest, LongLinesAreLaidOutOnAWorker) {
  LineGraph graph;
  for (int i = 0; i < 300; ++i) {
    GraphNode node;
    node.number = i + 1;
    node.numberText = std::to_string(i + 1);
    node.time = 1;
    node.station = i / 5 + 1;  // 60 stations
    graph.nodes.push_back(node);
    if (i > 0) graph.arcs.push_back({static_cast<std::size_t>(i - 1), static_cast<std::size_t>(i), false, false});
  }
  {
    ui::TDiagram diagram(nullptr, messages, printer);
    diagram.ShowLine(graph, true);
    ASSERT_TRUE(diagram.LayingOut());
    EXPECT_TRUE(diagram.BitParar->isVisibleTo(&diagram));
    EXPECT_FALSE(diagram.BitSalvar->isEnabled());
    diagram.BitParar->click();
    EXPECT_FALSE(diagram.LayingOut());
    EXPECT_EQ(diagram.StaticTextMensagem->text(), "Desenho do diagrama interrompido. \"Desenhar\" o desenha de novo.");
    QApplication::processEvents();
    EXPECT_TRUE(diagram.GraphDiagrama->scene()->items().isEmpty());
    // "Desenhar" lays it out again.
    ASSERT_TRUE(diagram.BitDesenhar->isVisibleTo(&diagram));
    diagram.BitDesenhar->click();
    EXPECT_TRUE(diagram.LayingOut());
    EXPECT_FALSE(diagram.BitDesenhar->isVisibleTo(&diagram));
    ASSERT_TRUE(WaitUntil([&diagram] { return !diagram.LayingOut(); }));
    EXPECT_TRUE(diagram.Layout().laidOut);
  }
  ui::TDiagram diagram(nullptr, messages, printer);
  diagram.ShowLine(graph, true);
  ASSERT_TRUE(WaitUntil([&diagram] { return !diagram.LayingOut(); }));
  ASSERT_TRUE(diagram.Layout().laidOut);
  EXPECT_TRUE(diagram.BitSalvar->isEnabled());
  EXPECT_FALSE(diagram.StaticTextMensagem->isVisibleTo(&diagram));
  // "Tamanho real" shows the drawing at its own size, where the labels read;
  // "Ampliar" takes big steps from the whole line in view.
  const double fitted = diagram.GraphDiagrama->transform().m11();
  ASSERT_LT(fitted, 0.5);
  for (int click = 0; click < 4; ++click) diagram.BitAmpliar->click();
  EXPECT_NEAR(diagram.GraphDiagrama->transform().m11(), fitted * 5.0625, 1e-9);
  diagram.BitTamanhoReal->click();
  EXPECT_EQ(diagram.GraphDiagrama->transform().m11(), 1.0);
  const QStringList texts = Texts(diagram);
  EXPECT_TRUE(texts.contains("300\n1"));
  EXPECT_FALSE(texts.contains("Estação 1"));
  QStringList tips;
  for (const QGraphicsItem* item : diagram.GraphDiagrama->scene()->items()) tips << item->toolTip();
  EXPECT_TRUE(tips.contains("Processo 300\nEstação 60"));
}

}  // namespace
}  // namespace balanceamento
