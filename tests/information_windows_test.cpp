#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Ajuda.h"
#include "Sobre.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

QString TextOf(QWidget& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<missing>");
}

TEST(AboutBoxTest, ShowsTheProductAndClosesOnlyByOk) {
  ui::TAboutBox about;
  EXPECT_EQ(about.windowTitle(), "Sobre Ziruzaze du Dozodudorudez iv Iririr av Azidovuv");
  EXPECT_EQ(about.size(), QSize(402, 304));
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_EQ(about.ProductName->text(), "Virizor or Ezizozeriradu ra Zadazo ze Vazezevid");
  EXPECT_EQ(about.Version->text(), "Versão 1.0");
  EXPECT_EQ(testing::FocusOrder(about, about.OKButton), (std::vector<QWidget*>{about.OKButton}));

  about.show();
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_TRUE(about.isVisible());
  QTest::keyClick(&about, Qt::Key_Return);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);

  about.show();
  about.OKButton->click();
  EXPECT_FALSE(about.isVisible());
}

TEST(HelpTest, ShowsTheInstructionsAndTheResultsFile) {
  ui::THelp help(QStringLiteral("~/.local/share/balanceamento/balanceamento.txt"));
  EXPECT_EQ(help.windowTitle(), "Instruções de uso do Vizudar ud Evarovazizizi zu Vedere ve Vazavozu");
  EXPECT_EQ(TextOf(help, "StaticText1"), "Instruções de uso");
  EXPECT_EQ(TextOf(help, "StaticText5"),
            ": na edição de uma linha de montagem,  deve-se  assegurar  que  todas  as  colunas  tenham");
  EXPECT_EQ(TextOf(help, "StaticText14"),
            ": a coluna \"Tempo\" deve ser preenchida por números reais, ou seja, deve-se utilizar ponto");
  EXPECT_EQ(TextOf(help, "StaticText24"), "Observação 6");
  EXPECT_EQ(TextOf(help, "StaticText11"),
            ": caso o usuário  não  deseje  salvar  o  resultado  do  balanceamento,  este  ficará  salvo  no");
  EXPECT_EQ(TextOf(help, "StaticText12"), "arquivo \"~/.local/share/balanceamento/balanceamento.txt\".");
  EXPECT_EQ(testing::FocusOrder(help, help.BitVoltar), (std::vector<QWidget*>{help.BitVoltar}));

  help.show();
  QTest::keyClick(&help, Qt::Key_Escape);
  EXPECT_TRUE(help.isVisible());
  QTest::keyClick(help.BitVoltar, Qt::Key_V, Qt::AltModifier);
  help.BitVoltar->click();
  EXPECT_FALSE(help.isVisible());
}

TEST(HelpTest, WritesTheHomeDirectoryAsTilde) {
  const QString home = QDir::homePath();
  EXPECT_EQ(ui::PathForDisplay(home + "/.local/share/balanceamento/balanceamento.txt"),
            "~/.local/share/balanceamento/balanceamento.txt");
  EXPECT_EQ(ui::PathForDisplay("/srv/dados/balanceamento.txt"), "/srv/dados/balanceamento.txt");
  EXPECT_EQ(ui::PathForDisplay(home + "x/balanceamento.txt"), home + "x/balanceamento.txt");
}

}  // namespace
}  // namespace balanceamento
