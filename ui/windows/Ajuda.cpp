/*
 * Builds the instructions window from one local table that gives each text its place and font, so
 * a new or moved line is a changed row and not new code. The constructor puts the results file's
 * path into the last row exactly as it receives it; PathForDisplay is there to shorten such a
 * path. Voltar ends the dialog as rejected, while the key handler swallows Esc.
 */
#include "Ajuda.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "form_kit.h"

namespace balanceamento::ui {

// The slash is part of the comparison so that only whole directory names match. With the home
// "/home/ana", "/home/ana/r.txt" becomes "~/r.txt", while "/home/anabela/r.txt" is returned
// unchanged.
QString PathForDisplay(const QString& path) {
  const QString home = QDir::homePath();
  // The size test is for a home of "/": without it the path "/" would equal the home and be shown
  // as "~".
  if (home.size() > 1 && (path == home || path.startsWith(home + QLatin1Char('/'))))
    return QLatin1Char('~') + path.mid(home.size());
  return path;
}

THelp::THelp(const QString& resultsFile) {
  setObjectName(QStringLiteral("Help"));
  setWindowTitle(QStringLiteral("Instruções de uso do Vizudar ud Evarovazizizi zu Vedere ve Vazavozu"));
  setFont(SansSerif(11));
  SetClientSize(this, 613, 509);
  move(87, 9);

  struct Text {
    const char* name;
    QRect geometry;
    QFont font;
    QString text;
  };
  // The font tells the kind of line: bold for the steps, italic for the observation labels,
  // upright for their wording.
  const QFont step = Serif(13, FontStyle::Bold);
  const QFont label = Serif(13, FontStyle::Italic);
  const QFont body = Serif(13);
  const QString resultsText = QStringLiteral("arquivo \"%1\".").arg(resultsFile);
  // Each row is one line, 20 high, broken by hand. An observation has its label at x 8 and its
  // wording at x 96 on every line, so a longer wording needs a new row, and the rows below it must
  // be moved down.
  const Text texts[] = {
      {"StaticText2", {16, 56, 393, 20}, step, QStringLiteral("Passo 1: editar uma linha de montagem, caso não haja alguma.")},
      {"StaticText3", {16, 88, 534, 20}, step,
       QStringLiteral("Passo 2: entrar com os seguintes parâmetros: tempo de ciclo e número de iterações.")},
      {"StaticText4", {16, 120, 444, 20}, step,
       QStringLiteral("Passo 3: realizar o balanceamento da linha de montagem selecionada.")},
      {"StaticText19", {8, 168, 86, 20}, label, QStringLiteral("Observação 1")},
      {"StaticText5", {96, 169, 490, 20}, body,
       QStringLiteral(": na edição de uma linha de montagem,  deve-se  assegurar  que  todas  as  colunas  tenham")},
      {"StaticText6", {96, 192, 339, 20}, body,
       QStringLiteral("o mesmo número de linhas e não contenham linhas em branco.")},
      {"StaticText20", {8, 216, 86, 20}, label, QStringLiteral("Observação 2")},
      {"StaticText14", {96, 216, 492, 20}, body,
       QStringLiteral(": a coluna \"Tempo\" deve ser preenchida por números reais, ou seja, deve-se utilizar ponto")},
      {"StaticText15", {96, 240, 285, 20}, body, QStringLiteral("ao invés de vírgula na separação das casas decimais.")},
      {"StaticText21", {8, 264, 86, 20}, label, QStringLiteral("Observação 3")},
      {"StaticText16", {96, 264, 492, 20}, body,
       QStringLiteral(": na coluna \"Processos predecessores\", os elementos  devem  ser  separados  por  somente")},
      {"StaticText17", {96, 288, 490, 20}, body,
       QStringLiteral("vírgula, sem espaço. Caso o elemento não tenha  predecessor,  recomenda-se  colocar  um")},
      {"StaticText18", {96, 312, 35, 20}, body, QStringLiteral("hífen.")},
      {"StaticText22", {8, 336, 86, 20}, label, QStringLiteral("Observação 4")},
      {"StaticText7", {96, 336, 490, 20}, body,
       QStringLiteral(": na hora de salvar o arquivo editado,  recomenda-se  adicionar  a  extensão  \".txt\"  ao  final")},
      {"StaticText8", {96, 360, 116, 20}, body, QStringLiteral("do nome do arquivo.")},
      {"StaticText23", {8, 384, 86, 20}, label, QStringLiteral("Observação 5")},
      {"StaticText9", {96, 384, 491, 20}, body,
       QStringLiteral(": o parâmetro \"tempo de ciclo\" é um número real, devendo-se,  portanto,  utilizar  ponto  ao")},
      {"StaticText10", {96, 408, 269, 20}, body, QStringLiteral("invés de vírgula na separação das casas decimais.")},
      {"StaticText24", {8, 432, 86, 20}, label, QStringLiteral("Observação 6")},
      {"StaticText11", {96, 432, 490, 20}, body,
       QStringLiteral(": caso o usuário  não  deseje  salvar  o  resultado  do  balanceamento,  este  ficará  salvo  no")},
      // The results file's real path is longer than the classic "c:\..."; the
      // line is as wide as it needs, up to the window's edge.
      {"StaticText12", {96, 456, 509, 20}, body, resultsText},
  };
  MakeStaticText(this, "StaticText1", QStringLiteral("Instruções de uso"), {232, 16, 152, 25},
                 Serif(19, FontStyle::Bold), NavyBlue);
  for (const Text& text : texts) MakeStaticText(this, text.name, text.text, text.geometry, text.font);

  BitVoltar = MakeButton(this, "BitVoltar", QStringLiteral("&Voltar"), {272, 480, 75, 25}, ButtonKind::Close);
  // The window has no answer to give, so leaving it through the button may always count as a
  // rejection.
  connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
}

void THelp::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Esc does not close the window.
  if (event->key() == Qt::Key_Escape) return;
  // The base class must still get the other keys: it is what turns Enter into a click on the
  // default button.
  QDialog::keyPressEvent(event);
}

}  // namespace balanceamento::ui
