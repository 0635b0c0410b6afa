// The system's language reaches Qt's own dialogs; English stays where no
// translation exists.
#include "ui/app/translations.h"
#include "ui/widgets/coretext.h"

#include "core/messages.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

class tst_Translations : public QObject {
  Q_OBJECT

private slots:
  void qtDialogs_data();
  void qtDialogs();
  void coreTextsInJapanese_data();
  void coreTextsInJapanese();
  void everyCoreTextIsTranslated();
};

// core's texts, filled or not, reach a Japanese window in Japanese; what is
// no identifier of core stays as it is.
void tst_Translations::coreTextsInJapanese_data() {
  QTest::addColumn<QString>("core");
  QTest::addColumn<QString>("shown");
  QTest::newRow("a plain identifier") << "file" << QStringLiteral("ファイル");
  QTest::newRow("filled with a number")
      << "estimated from 5 peaks" << QStringLiteral("5 本のピークから推定");
  QTest::newRow("no identifier") << "Fe Kα1" << QStringLiteral("Fe Kα1");
  QTest::newRow("an identifier's words around no number")
      << "estimated from many peaks" << QStringLiteral("estimated from many peaks");
}

void tst_Translations::coreTextsInJapanese() {
  QFETCH(QString, core);
  QFETCH(QString, shown);
  QTranslator japanese;
  QVERIFY(japanese.load(QStringLiteral(":/i18n/brindavel_ja.qm")));
  QCoreApplication::installTranslator(&japanese);
  QCOMPARE(brindavel::coreText(core.toStdString()), shown);
  QCoreApplication::removeTranslator(&japanese);
  QCOMPARE(brindavel::coreText(core.toStdString()), core);
}

// Every identifier core/messages.h lists has its Japanese.
void tst_Translations::everyCoreTextIsTranslated() {
  QTranslator japanese;
  QVERIFY(japanese.load(QStringLiteral(":/i18n/brindavel_ja.qm")));
  for (const std::string_view id : brindavel::message::kAll) {
    const std::string source(id);
    const QString ja = japanese.translate("core", source.c_str());
    QVERIFY2(!ja.isEmpty() && ja != QString::fromStdString(source), source.c_str());
  }
}

void tst_Translations::qtDialogs_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("cancel");
  QTest::newRow("Japanese desktop") << "ja_JP" << QStringLiteral("キャンセル");
  QTest::newRow("English desktop") << "en_US" << QStringLiteral("Cancel");
  QTest::newRow("a language with neither translation") << "kl_GL" << QStringLiteral("Cancel");
}

void tst_Translations::qtDialogs() {
  QFETCH(QString, locale);
  QFETCH(QString, cancel);
  const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
  brindavel::installTranslations(*QCoreApplication::instance(), QLocale(locale));
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  QVERIFY2(box.button(QDialogButtonBox::Cancel)->text().contains(cancel),
           qPrintable(box.button(QDialogButtonBox::Cancel)->text()));
  for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>())
    if (!before.contains(t)) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
