#pragma once

// The balancing window's companion panel, "Análise do balanceamento",
// shown beside it (to its right) whenever it is shown: the choice of
// method, the progress of an exact search with its "Cancelar", the line's
// figures and the station-load chart, which can be saved and printed.
//
// It is a window of its own so that the balancing window keeps its designed
// size, controls and focus order; it belongs to the balancing window, so it
// stays usable while that one is shown modally. The balancing window runs
// the methods; this panel only shows what it is given.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "line_figures.h"
#include "messages.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace balanceamento::ui {

class Printer;
class StationChart;

class TAnalysis : public QWidget {
  Q_OBJECT

 public:
  TAnalysis(QWidget* owner, Messages& messages, Printer& printer);

  enum class Method { Classic = 0, Exact = 1, ShortestCycle = 2 };
  Method ChosenMethod() const;
  // The number of stations for the shortest cycle time.
  std::int32_t StationCount() const;

  QLabel* StaticTextMetodo;
  QComboBox* ComboMetodo;
  QLabel* StaticTextEstacoes;
  QSpinBox* EditEstacoes;
  QPushButton* BitDemanda;  // "Tempo de ciclo pela demanda…"
  // On a line with models: every model within the cycle time, not only
  // their weighted mean (shown only for such a line).
  QCheckBox* CheckCadaModelo;
  QLabel* StaticTextEstado;
  QPushButton* BitCancelar;
  QLabel* StaticTextOrigem;  // where the balance shown came from
  QLabel* StaticTextModelos;  // each model's figures, on a line with models
  QPushButton* BitDesfazer;
  QPushButton* BitRefazer;
  // On a line with models, which the chart shows: the mean or one model.
  QLabel* StaticTextGrafico;
  QComboBox* ComboGrafico;
  StationChart* ChartEstacoes;
  QPushButton* BitSalvarGrafico;
  QPushButton* BitImprimirGrafico;
  QPushButton* BitDiagrama;  // the precedence diagram of the last completed run's line
  QPushButton* BitRelatorio;          // "Exportar relatório…" (PDF)
  QPushButton* BitImprimirRelatorio;  // the same document to the printer
  QPushButton* BitPlanilha;           // "Exportar planilha…" (.xlsx or .csv)

  // The figures and the chart of a completed run or of a balance moved by
  // hand. `provenLowerBound` is the exact method's bound, absent after a
  // classic run; `overloaded` names the stations (from 1) above the cycle
  // time, counted in the figures and drawn in the warning colours.
  void ShowResult(const LineFigures& figures, const QHash<int, QString>& descriptions,
                  std::optional<std::int32_t> provenLowerBound, const std::vector<std::int32_t>& overloaded = {});
  // Empties the figures, the chart and the status line.
  void ClearResult();
  void SetStatus(const QString& text);
  void SetOrigin(const QString& text);
  // The takt time shown beside the cycle time, or none (the row hides).
  void SetTakt(std::optional<double> takt);
  // The number of the line's rules, which the balance shown keeps, or none
  // (the row hides).
  void SetRules(std::optional<std::size_t> count);
  // Each model's figures, a line each, below the line's; none hides them.
  void SetModels(const QStringList& lines);
  // Whether the line to run has models: shows the choice of criterion.
  void SetModelsGiven(bool given);
  bool EveryModel() const;
  // Each model's chart, after ShowResult: its stations with the model's
  // times, its stations above the cycle time drawn as the balance's are.
  // The chart selector offers the mean and each model, keeping its choice
  // while the models stay the same; none hides it.
  struct ModelChart {
    QString name;
    LineFigures figures;
    std::vector<std::int32_t> overloaded;
  };
  void SetModelCharts(std::vector<ModelChart> charts);
  // Whether "Desfazer" and "Refazer" have a move to take back or make again.
  void SetHistory(bool canUndo, bool canRedo);
  // While a search runs, only "Cancelar" can be used here.
  void SetSearching(bool searching);
  // The shown value of a figure, by its key ("Soma", "Ciclo", "Minimo",
  // "Limite", "Estacoes", "Eficiencia", "Atraso", "Ocioso", "Maxima",
  // "Suavidade", "Acima", "Takt", "Regras").
  QString FigureText(const QString& key) const;

  void BitSalvarGraficoClick();
  void BitImprimirGraficoClick();

  // From this width on, the figures stand beside the chart.
  static constexpr int SideBySideWidth = 760;

 signals:
  // A search ended and its result is shown (tests wait for it).
  void SearchFinished();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Messages& messages_;
  Printer& printer_;
  void ShowAboveCycle(bool shown);
  // Draws the chart the selector chooses.
  void ShowChosenChart();
  // The commands that act on a shown result: the chart's, the diagram and the exports.
  void EnableResultCommands(bool enabled);

  QBoxLayout* body_;  // the figures and the chart
  QHash<QString, QLabel*> values_;
  // What the chart can show: the balance's stations, then each model's.
  LineFigures shownFigures_;
  QHash<int, QString> shownDescriptions_;
  std::vector<std::int32_t> shownOverloaded_;
  std::vector<ModelChart> modelCharts_;
  bool canUndo_ = false, canRedo_ = false;
  SaveAnswer lastSave_{QString(), 2};  // PDF the first time
};

}  // namespace balanceamento::ui
