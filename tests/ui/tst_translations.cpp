// The system's language reaches Qt's own dialogs; English stays where no
// translation exists.
#include "ui/app/translations.h"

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
};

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
