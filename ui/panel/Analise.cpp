/*
 * Builds the analysis panel and keeps its figures, chart and buttons in step with the result it is
 * given. ShowResult fills the labels and stores the balance; SetModelCharts may then add a chart
 * for each model, and ShowChosenChart draws whichever one the selector names. The value labels
 * live in values_ under the keys of FigureRows, and their captions are found by object name, so
 * both depend on that table. SetHistory and SetSearching share canUndo_, canRedo_ and the enabled
 * state of ComboMetodo, which stands for "no search is running".
 */
#include "Analise.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "StationChart.h"
#include "file_io.h"
#include "form_kit.h"
#include "messages.h"
#include "printer.h"

namespace balanceamento::ui {
namespace {

// One row of the figures grid. The key names the row in code: it is the index into values_ and the
// ending of the object names, so "Takt" gives RotuloTakt for the caption and ValorTakt for the
// value.
struct FigureRow {
  const char* key;
  const char* caption;
  const char* tip;
};

// The order here is the order of the rows on screen. The keys are repeated as literals in the
// methods below. Renaming one only here would make values_[...] insert a null label and findChild
// return null, and both results are used without a check.
const FigureRow FigureRows[] = {
    {"Soma", "Soma dos tempos:", "Σt: a soma dos tempos de todos os processos."},
    {"Ciclo", "Tempo de ciclo:", "c: o tempo de ciclo dado nos parâmetros."},
    {"Takt", "Tempo takt (demanda):",
     "O tempo disponível por dia dividido pela demanda por dia, de \"Tempo de ciclo pela demanda…\".\n"
     "A linha atende a demanda quando a estação mais carregada não passa dele."},
    {"Regras", "Restrições da linha:",
     "As regras do arquivo NOME.restricoes ao lado da linha (juntos, separados, estacao).\n"
     "Todos os métodos e os movimentos à mão as mantêm."},
    {"Minimo", "Mínimo teórico:", "⌈Σt / c⌉: nenhuma solução tem menos estações que isto."},
    {"Limite", "Limite inferior provado:",
     "O método exato provou que nenhuma solução tem menos estações que isto.\n"
     "Igual às estações usadas quando o mínimo está provado."},
    {"Estacoes", "Estações usadas:", "m: o número de estações da solução."},
    {"Eficiencia", "Eficiência da linha:", "Σt / (m·c): a parte do tempo das estações que é trabalho."},
    {"Atraso", "Atraso de balanceamento:", "100 % menos a eficiência: a parte do tempo das estações que fica ociosa."},
    {"Ocioso", "Tempo ocioso total:", "m·c − Σt: a soma do tempo ocioso de todas as estações."},
    {"Maxima", "Estação mais carregada:",
     "s_max: o tempo da estação mais carregada, o ciclo que a linha realmente alcança."},
    {"Suavidade", "Índice de suavidade:",
     "√Σ(s_max − s_k)²: 0 quando todas as estações têm a mesma carga; quanto menor, mais equilibrada a linha."},
    {"Acima", "Estações acima do tempo de ciclo:",
     "Estações cuja carga passa do tempo de ciclo depois de movimentos à mão (em vermelho no gráfico)."},
};

// Four decimals with a point whatever the system's locale: 12.5 is shown as 12.5000.
QString Time(double value) { return QString::number(value, 'f', 4); }
QString Percent(double value) { return QString::number(value, 'f', 2) + QStringLiteral(" %"); }

}  // namespace

// Qt::Tool makes the panel a window of its own although it has an owner, and the owner still
// deletes it. The messages and the printer are kept by reference, so they must outlive the panel.
TAnalysis::TAnalysis(QWidget* owner, Messages& messages, Printer& printer)
    : QWidget(owner, Qt::Tool), messages_(messages), printer_(printer) {
  setObjectName(QStringLiteral("Analise"));
  setWindowTitle(QStringLiteral("Análise do balanceamento"));
  setFont(SansSerif(11));

  auto* layout = new QVBoxLayout(this);
  auto* methodRow = new QHBoxLayout;
  StaticTextMetodo = new QLabel(QStringLiteral("Método:"), this);
  StaticTextMetodo->setObjectName(QStringLiteral("StaticTextMetodo"));
  ComboMetodo = new QComboBox(this);
  ComboMetodo->setObjectName(QStringLiteral("ComboMetodo"));
  // ChosenMethod maps these items by position, so their order must match its switch.
  ComboMetodo->addItem(QStringLiteral("Clássico (iterações)"));
  ComboMetodo->addItem(QStringLiteral("Exato (mínimo provado)"));
  ComboMetodo->addItem(QStringLiteral("Menor tempo de ciclo"));
  ComboMetodo->setToolTip(QStringLiteral(
      "Clássico: a construção aleatória repetida o número de iterações dado.\n"
      "Exato: busca o menor número de estações e prova que é o mínimo.\n"
      "Menor tempo de ciclo: o menor tempo de ciclo com que a linha cabe no número de estações dado."));
  StaticTextEstacoes = new QLabel(QStringLiteral("Estações:"), this);
  StaticTextEstacoes->setObjectName(QStringLiteral("StaticTextEstacoes"));
  EditEstacoes = new QSpinBox(this);
  EditEstacoes->setObjectName(QStringLiteral("EditEstacoes"));
  EditEstacoes->setRange(1, 99999);
  EditEstacoes->setValue(1);
  EditEstacoes->setToolTip(QStringLiteral("O número de estações (ou de operadores) da linha."));
  methodRow->addWidget(StaticTextMetodo);
  methodRow->addWidget(ComboMetodo, 1);
  methodRow->addWidget(StaticTextEstacoes);
  methodRow->addWidget(EditEstacoes);
  layout->addLayout(methodRow);
  CheckCadaModelo = new QCheckBox(QStringLiteral("Cada &modelo dentro do tempo de ciclo"), this);
  CheckCadaModelo->setObjectName(QStringLiteral("CheckCadaModelo"));
  CheckCadaModelo->setToolTip(QStringLiteral(
      "Numa linha com modelos (o arquivo NOME.modelos ao lado da linha): cada modelo cabe no tempo de ciclo\n"
      "em cada estação, não só a média ponderada pela demanda."));
  CheckCadaModelo->setVisible(false);
  layout->addWidget(CheckCadaModelo);
  // The station count matters only to the shortest cycle method. The field also needs ComboMetodo
  // to be enabled, so that a change of method during a search cannot unlock it.
  const auto stationsShown = [this] {
    const bool shown = ChosenMethod() == Method::ShortestCycle;
    StaticTextEstacoes->setEnabled(shown);
    EditEstacoes->setEnabled(shown && ComboMetodo->isEnabled());
  };
  connect(ComboMetodo, &QComboBox::currentIndexChanged, this, stationsShown);
  // The signal comes only with a later change, so the first state is set by hand. The first item
  // is chosen at this point, which leaves the field disabled.
  stationsShown();

  auto* statusRow = new QHBoxLayout;
  StaticTextEstado = new QLabel(this);
  StaticTextEstado->setObjectName(QStringLiteral("StaticTextEstado"));
  StaticTextEstado->setWordWrap(true);
  // Room for three lines of status and two of origin whatever they say,
  // so the rows below stay where they are as the texts change.
  const int line = StaticTextEstado->fontMetrics().lineSpacing();
  // With a line spacing of 15 pixels this is 3 * 15 + 2 = 47, and the origin label below gets 32.
  StaticTextEstado->setFixedHeight(3 * line + 2);
  StaticTextEstado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  BitCancelar = MakeButton(this, "BitCancelar", QStringLiteral("&Cancelar"), {0, 0, 75, 25});
  BitCancelar->setEnabled(false);
  BitCancelar->setToolTip(QStringLiteral("Para a busca e fica com a melhor solução encontrada até agora."));
  // Below the status, where the balance shown came from.
  StaticTextOrigem = new QLabel(this);
  StaticTextOrigem->setObjectName(QStringLiteral("StaticTextOrigem"));
  StaticTextOrigem->setWordWrap(true);
  StaticTextOrigem->setFixedHeight(2 * line + 2);
  StaticTextOrigem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(StaticTextEstado);
  texts->addWidget(StaticTextOrigem);
  statusRow->addLayout(texts, 1);
  statusRow->addWidget(BitCancelar, 0, Qt::AlignTop);
  layout->addLayout(statusRow);

  // The cycle time from the demand, and the moves made by hand.
  auto* handRow = new QHBoxLayout;
  BitDemanda = MakeButton(this, "BitDemanda", QStringLiteral("&Tempo de ciclo pela demanda…"), {0, 0, 190, 25});
  BitDemanda->setToolTip(QStringLiteral("Calcula o tempo takt pela demanda e o usa como tempo de ciclo."));
  BitDesfazer = MakeButton(this, "BitDesfazer", QStringLiteral("Des&fazer"), {0, 0, 75, 25});
  BitRefazer = MakeButton(this, "BitRefazer", QStringLiteral("Re&fazer"), {0, 0, 75, 25});
  BitDesfazer->setToolTip(QStringLiteral("Desfaz o último movimento de processo (Ctrl+Z)."));
  BitRefazer->setToolTip(QStringLiteral("Refaz o movimento desfeito (Ctrl+Shift+Z)."));
  handRow->addWidget(BitDemanda);
  handRow->addStretch(1);
  handRow->addWidget(BitDesfazer);
  handRow->addWidget(BitRefazer);
  layout->addLayout(handRow);

  auto* group = new QGroupBox(QStringLiteral("Indicadores da linha"), this);
  group->setObjectName(QStringLiteral("GroupIndicadores"));
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Makes a caption and a value label for each table row and registers the value under its key.
  // Afterwards row is the first free grid row, where the models' text goes across both columns.
  for (const FigureRow& figure : FigureRows) {
    auto* caption = new QLabel(QString::fromUtf8(figure.caption), group);
    caption->setObjectName(QStringLiteral("Rotulo") + QLatin1String(figure.key));
    auto* value = new QLabel(group);
    value->setObjectName(QStringLiteral("Valor") + QLatin1String(figure.key));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(110);
    for (QLabel* label : {caption, value}) label->setToolTip(QString::fromUtf8(figure.tip));
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    values_.insert(QLatin1String(figure.key), value);
    ++row;
  }
  StaticTextModelos = new QLabel(group);
  StaticTextModelos->setObjectName(QStringLiteral("StaticTextModelos"));
  StaticTextModelos->setWordWrap(true);
  StaticTextModelos->setToolTip(QStringLiteral(
      "Por modelo: a eficiência (o tempo do modelo sobre o tempo das estações), a estação mais carregada\n"
      "e as estações em que o modelo passa do tempo de ciclo."));
  grid->addWidget(StaticTextModelos, row, 0, 1, 2);
  // The figures above the chart, or beside it once the panel is wide
  // enough; the chart takes whatever room is left.
  body_ = new QBoxLayout(QBoxLayout::TopToBottom);
  body_->addWidget(group, 0, Qt::AlignTop);
  layout->addLayout(body_, 1);

  auto* chartColumn = new QVBoxLayout;
  auto* chooserRow = new QHBoxLayout;
  StaticTextGrafico = new QLabel(QStringLiteral("Gráfico:"), this);
  StaticTextGrafico->setObjectName(QStringLiteral("StaticTextGrafico"));
  StaticTextGrafico->resize(StaticTextGrafico->sizeHint());  // hidden until a line with models, so never laid out
  ComboGrafico = new QComboBox(this);
  ComboGrafico->setObjectName(QStringLiteral("ComboGrafico"));
  ComboGrafico->setToolTip(QStringLiteral("As cargas das estações na média dos modelos ou num modelo."));
  StaticTextGrafico->setBuddy(ComboGrafico);
  chooserRow->addWidget(StaticTextGrafico);
  chooserRow->addWidget(ComboGrafico, 1);
  chartColumn->addLayout(chooserRow);
  // ChartEstacoes does not exist yet at this point. That does no harm while the selector is empty,
  // since its index cannot change; items must not be added before the chart is made.
  connect(ComboGrafico, &QComboBox::currentIndexChanged, this, [this] { ShowChosenChart(); });
  ChartEstacoes = new StationChart(this);
  ChartEstacoes->setMinimumHeight(220);
  ChartEstacoes->setToolTip(QString());
  ChartEstacoes->setWhatsThis(QStringLiteral(
      "Arraste um processo para a barra de outra estação para movê-lo; além da última barra, abre uma estação "
      "nova. Pelo teclado: as setas e Tab escolhem o processo, Ctrl+Esquerda e Ctrl+Direita o movem."));
  chartColumn->addWidget(ChartEstacoes, 1);
  body_->addLayout(chartColumn, 1);

  auto* chartRow = new QHBoxLayout;
  BitSalvarGrafico = MakeButton(this, "BitSalvarGrafico", QStringLiteral("Salvar &gráfico"), {0, 0, 110, 25});
  BitImprimirGrafico = MakeButton(this, "BitImprimirGrafico", QStringLiteral("Imprimir gr&áfico"), {0, 0, 110, 25});
  BitSalvarGrafico->setToolTip(QStringLiteral("Salva o gráfico como PNG, SVG ou PDF."));
  BitImprimirGrafico->setToolTip(QStringLiteral("Imprime o gráfico na impressora padrão."));
  BitDiagrama = MakeButton(this, "BitDiagrama", QStringLiteral("&Diagrama de precedência"), {0, 0, 150, 25});
  BitDiagrama->setToolTip(QStringLiteral("Mostra a linha da última execução como grafo, com as estações em cores."));
  chartRow->addWidget(BitSalvarGrafico);
  chartRow->addWidget(BitImprimirGrafico);
  chartRow->addStretch(1);
  chartRow->addWidget(BitDiagrama);
  layout->addLayout(chartRow);

  // The balance shown, as a document to hand in and as a spreadsheet.
  auto* exportRow = new QHBoxLayout;
  BitRelatorio = MakeButton(this, "BitRelatorio", QStringLiteral("Exportar &relatório…"), {0, 0, 130, 25});
  BitImprimirRelatorio =
      MakeButton(this, "BitImprimirRelatorio", QStringLiteral("Imprimir relatório"), {0, 0, 120, 25});
  BitPlanilha = MakeButton(this, "BitPlanilha", QStringLiteral("Exportar &planilha…"), {0, 0, 130, 25});
  BitRelatorio->setToolTip(QStringLiteral("Salva um relatório em PDF (A4) com os indicadores, o gráfico, as "
                                          "estações e o diagrama."));
  BitImprimirRelatorio->setToolTip(QStringLiteral("Imprime o mesmo relatório na impressora padrão."));
  BitPlanilha->setToolTip(QStringLiteral("Salva a planilha .xlsx (estações, indicadores e processos) ou as estações "
                                         "em .csv (; entre campos, vírgula decimal)."));
  exportRow->addWidget(BitRelatorio);
  exportRow->addWidget(BitImprimirRelatorio);
  exportRow->addStretch(1);
  exportRow->addWidget(BitPlanilha);
  layout->addLayout(exportRow);

  // Saving and printing the chart are handled in this class. The other buttons are public and get
  // no handler here, so what they do has to be connected by the panel's user.
  connect(BitSalvarGrafico, &QPushButton::clicked, this, &TAnalysis::BitSalvarGraficoClick);
  connect(BitImprimirGrafico, &QPushButton::clicked, this, &TAnalysis::BitImprimirGraficoClick);

  resize(440, 525);
  setMinimumWidth(360);  // as high as its layout needs, which the layout sees to
  // Laid out now, not at the first showing, so every control has its size
  // from the start.
  layout->activate();
  // Activating the outer layout sizes the group box but not what is inside it, because the group
  // has a grid of its own. This pass lays out such children too.
  for (QWidget* child : findChildren<QWidget*>())
    if (child->layout()) child->layout()->activate();
  // SetTakt comes as a separate call because ClearResult leaves the takt row alone. Both need all
  // the labels, buttons and the chart to exist, so they stay last.
  SetTakt(std::nullopt);
  ClearResult();
}

// At a width of 759 the figures are above the chart, at 760 beside it. The starting width of 440
// gives the stacked form.
void TAnalysis::resizeEvent(QResizeEvent* event) {
  body_->setDirection(event->size().width() >= SideBySideWidth ? QBoxLayout::LeftToRight
                                                                : QBoxLayout::TopToBottom);
  QWidget::resizeEvent(event);
}

// An index of -1, which a combo box has when nothing is chosen, falls to the classic method like
// index 0.
TAnalysis::Method TAnalysis::ChosenMethod() const {
  switch (ComboMetodo->currentIndex()) {
    case 1: return Method::Exact;
    case 2: return Method::ShortestCycle;
    default: return Method::Classic;
  }
}

// Between 1 and 99999, the range set on the field. The value is returned whichever method is
// chosen, so it means something only with ShortestCycle.
std::int32_t TAnalysis::StationCount() const { return EditEstacoes->value(); }

void TAnalysis::ShowResult(const LineFigures& figures, const QHash<int, QString>& descriptions,
                           std::optional<std::int32_t> provenLowerBound, const std::vector<std::int32_t>& overloaded) {
  values_["Soma"]->setText(Time(figures.taskTimeSum));
  values_["Ciclo"]->setText(Time(figures.cycleTime));
  values_["Minimo"]->setText(QString::number(figures.theoreticalMinimum));
  // A dash, not an empty label, tells that no bound was proven.
  values_["Limite"]->setText(provenLowerBound ? QString::number(*provenLowerBound) : QStringLiteral("—"));
  values_["Estacoes"]->setText(QString::number(figures.stationsUsed));
  values_["Eficiencia"]->setText(Percent(figures.efficiency));
  values_["Atraso"]->setText(Percent(figures.balanceDelay));
  values_["Ocioso"]->setText(Time(figures.idleTime));
  values_["Maxima"]->setText(Time(figures.busiestStation));
  values_["Suavidade"]->setText(Time(figures.smoothness));
  // Only a balance moved by hand can have them, so only then is the row shown.
  values_["Acima"]->setText(QString::number(overloaded.size()));
  ShowAboveCycle(!overloaded.empty());
  // Stored before the call to ShowChosenChart, which reads these members. They are kept so that
  // the selector can return to the mean later without a new result.
  shownFigures_ = figures;
  shownDescriptions_ = descriptions;
  shownOverloaded_ = overloaded;
  ShowChosenChart();
  EnableResultCommands(true);
}

// Replaces the models' charts and rebuilds the selector only when the names differ. If A and B
// were offered and B is chosen, new charts for A and B keep B; charts for A and C go back to the
// mean. An empty list leaves just the mean and hides the selector.
void TAnalysis::SetModelCharts(std::vector<ModelChart> charts) {
  QStringList names{QStringLiteral("Média dos modelos")};
  for (const ModelChart& chart : charts) names << chart.name;
  QStringList offered;
  for (int i = 0; i < ComboGrafico->count(); ++i) offered << ComboGrafico->itemText(i);
  modelCharts_ = std::move(charts);
  if (names != offered) {
    // Clearing and filling the selector would each signal a change and redraw the chart. The
    // signals are held back, and the single call at the end draws it.
    const QSignalBlocker quiet(ComboGrafico);
    ComboGrafico->clear();
    ComboGrafico->addItems(names);
    ComboGrafico->setCurrentIndex(0);
  }
  const bool shown = !modelCharts_.empty();
  StaticTextGrafico->setVisible(shown);
  ComboGrafico->setVisible(shown);
  ShowChosenChart();
}

// Entry 0 is the mean and entry n is modelCharts_[n - 1], so choosing entry 2 draws the second
// model. An index without a model behind it falls back to the balance. When that has no stations
// the chart is left as it is, which is why ClearResult empties it itself.
void TAnalysis::ShowChosenChart() {
  const int chosen = ComboGrafico->currentIndex();
  if (chosen >= 1 && static_cast<std::size_t>(chosen) <= modelCharts_.size()) {
    const ModelChart& model = modelCharts_[static_cast<std::size_t>(chosen - 1)];
    ChartEstacoes->ShowStations(model.figures, shownDescriptions_, model.overloaded);
  } else if (!shownFigures_.stations.empty()) {
    ChartEstacoes->ShowStations(shownFigures_, shownDescriptions_, shownOverloaded_);
  }
}

void TAnalysis::SetModelsGiven(bool given) {
  CheckCadaModelo->setVisible(given);
}

// isHidden tells whether the box itself was hidden. isVisible would also be false while the whole
// panel is not shown, and a ticked box would then be ignored. The tick survives hiding, so the
// first test is needed for a line without models.
bool TAnalysis::EveryModel() const { return !CheckCadaModelo->isHidden() && CheckCadaModelo->isChecked(); }

void TAnalysis::EnableResultCommands(bool enabled) {
  for (QPushButton* button :
       {BitSalvarGrafico, BitImprimirGrafico, BitDiagrama, BitRelatorio, BitImprimirRelatorio, BitPlanilha})
    button->setEnabled(enabled);
}

// Without a value both labels of the row are hidden. The caption is not in values_, so it is
// looked up by its object name.
void TAnalysis::SetTakt(std::optional<double> takt) {
  values_["Takt"]->setText(takt ? Time(*takt) : QString());
  values_["Takt"]->setVisible(takt.has_value());
  findChild<QLabel*>(QStringLiteral("RotuloTakt"))->setVisible(takt.has_value());
}

// None hides the row, but a count of 0 still shows it, as "0 regras, mantidas". One rule gets the
// singular wording.
void TAnalysis::SetRules(std::optional<std::size_t> count) {
  values_["Regras"]->setText(!count ? QString()
                             : *count == 1 ? QStringLiteral("1 regra, mantida")
                                           : QStringLiteral("%1 regras, mantidas").arg(*count));
  values_["Regras"]->setVisible(count.has_value());
  findChild<QLabel*>(QStringLiteral("RotuloRegras"))->setVisible(count.has_value());
}

void TAnalysis::SetModels(const QStringList& lines) {
  StaticTextModelos->setText(lines.join(QLatin1Char('\n')));
  StaticTextModelos->setVisible(!lines.isEmpty());
}

void TAnalysis::ShowAboveCycle(bool shown) {
  values_["Acima"]->setVisible(shown);
  findChild<QLabel*>(QStringLiteral("RotuloAcima"))->setVisible(shown);
}

// Returns the panel to having no result. The takt value is skipped: it is set apart from the
// results by SetTakt and outlasts them.
void TAnalysis::ClearResult() {
  for (QLabel* value : values_)
    if (value != values_["Takt"]) value->clear();
  ShowAboveCycle(false);
  SetRules(std::nullopt);
  SetModels({});
  // Emptied before SetModelCharts, which calls ShowChosenChart: with stations still stored, the
  // old balance would be drawn again.
  shownFigures_ = LineFigures{};
  shownOverloaded_.clear();
  SetModelCharts({});
  ChartEstacoes->Clear();
  StaticTextEstado->clear();
  StaticTextOrigem->clear();
  SetHistory(false, false);
  EnableResultCommands(false);
}

void TAnalysis::SetStatus(const QString& text) { StaticTextEstado->setText(text); }

void TAnalysis::SetOrigin(const QString& text) { StaticTextOrigem->setText(text); }

// The flags are stored as well as applied, so that SetSearching can bring the two buttons back to
// the right state when a search ends. During a search they stay disabled whatever is passed.
void TAnalysis::SetHistory(bool canUndo, bool canRedo) {
  canUndo_ = canUndo;
  canRedo_ = canRedo;
  BitDesfazer->setEnabled(canUndo && ComboMetodo->isEnabled());
  BitRefazer->setEnabled(canRedo && ComboMetodo->isEnabled());
}

// Called with true at the start of a search and with false at its end. ComboMetodo is switched
// first because its state is what stationsShown and SetHistory take as the sign of a search.
void TAnalysis::SetSearching(bool searching) {
  ComboMetodo->setEnabled(!searching);
  BitDemanda->setEnabled(!searching);
  CheckCadaModelo->setEnabled(!searching);
  ComboGrafico->setEnabled(!searching);
  EditEstacoes->setEnabled(!searching && ChosenMethod() == Method::ShortestCycle);
  BitCancelar->setEnabled(searching);
  BitDesfazer->setEnabled(!searching && canUndo_);
  BitRefazer->setEnabled(!searching && canRedo_);
  ChartEstacoes->setEnabled(!searching);
  // After a search the result commands come back only if there is a chart to act on, so a search
  // that ends with nothing shown leaves them disabled.
  const bool chart = !searching && !ChartEstacoes->IsEmpty();
  EnableResultCommands(chart);
}

// value() does not insert a missing key as operator[] would, so an unknown key gives an empty text
// and leaves the table unchanged. A hidden row still returns its text.
QString TAnalysis::FigureText(const QString& key) const {
  const QLabel* value = values_.value(key);
  return value ? value->text() : QString();
}

void TAnalysis::BitSalvarGraficoClick() {
  if (ChartEstacoes->IsEmpty()) return;
  // lastSave_ starts with filter index 2, the third entry here, so PDF is the first proposal.
  // Reordering the list would change that.
  const std::optional<ExportAnswer> answer =
      AskExportPath(messages_, this,
                    {{QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("png")},
                     {QStringLiteral("Imagem SVG (*.svg)"), QStringLiteral("svg")},
                     {QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf")}},
                    lastSave_);
  if (!answer) return;
  // PDF is the remaining case, so a format added to the list above needs a test of its own here or
  // it would be written as PDF.
  const ChartFormat format = answer->extension == QLatin1String("png")   ? ChartFormat::Png
                             : answer->extension == QLatin1String("svg") ? ChartFormat::Svg
                                                                         : ChartFormat::Pdf;
  WriteExport(messages_, answer->path, ChartEstacoes->Render(format));
}

void TAnalysis::BitImprimirGraficoClick() {
  // An empty chart is not rendered or sent at all; it gives the same message as a print that
  // failed.
  if (ChartEstacoes->IsEmpty() || !printer_.Print(ChartEstacoes->Render(ChartFormat::Pdf)))
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
}

}  // namespace balanceamento::ui
