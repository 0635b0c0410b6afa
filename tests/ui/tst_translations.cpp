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
  void coreNumbersInTheWindowsDecimals_data();
  void coreNumbersInTheWindowsDecimals();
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
  QTest::newRow("a layer read, with identifiers filled into it")
      << "450 µm of Si active layer read in cm (the format's unit), a usual thickness; taken"
      << QStringLiteral("Si 有感層 450 µm (cm として読み取り、形式の単位)、通常の厚さ; 採用");
  QTest::newRow("a value refused, its likely units listed")
      << "30 µm of Al read in cm (the keyword's unit), outside the 0 µm–200 nm any detector has "
         "(it would be usual in mm or nm); refused"
      << QStringLiteral("Al 30 µm (cm として読み取り、キーワードの単位)、どの検出器の範囲 0 "
                        "µm–200 nm にも入りません (mm または nm なら通常の値です); 不採用");
  QTest::newRow("clauses joined by semicolons")
      << "S Kα1,2 overlaps Mo Lα1,2 (88 % of its counts); S Ll/Lη too weak (0.52 % of the "
         "strongest)"
      << QStringLiteral("S Kα1,2 は Mo Lα1,2 と重なる (カウントの 88 %); S Ll/Lη は弱すぎる "
                        "(最強ラインの 0.52 %)");
  QTest::newRow("a list joined by commas")
      << "coats from the files: K412.msa C 20.0 nm at 1.90 g/cm³, Fe.msa none"
      << QStringLiteral("ファイルのコート: K412.msa C 20.0 nm (密度 1.90 g/cm³), Fe.msa なし");
  QTest::newRow("a file's key refused, the key's own words filled in")
      << "beam.msa: #BEAMKV (beam voltage) is '2O', not a number"
      << QStringLiteral("beam.msa: #BEAMKV (加速電圧) が「2O」で、数値ではありません");
  QTest::newRow("a file's reason that holds an \"or\"")
      << "nocal.mca: it has no <<CALIBRATION>> of two or more points, so the channels have no "
         "energies"
      << QStringLiteral("nocal.mca: 2 点以上の <<CALIBRATION>> "
                        "がないため、チャンネルにエネルギーがありません");
  QTest::newRow("the system's error inside a refusal")
      << "gone.msa: cannot be opened (No such file or directory)"
      << QStringLiteral("gone.msa: 開けません (そのようなファイルやフォルダーはありません)");
  QTest::newRow("an error the program has no words of its own for")
      << "gone.msa: cannot be opened (Invalid cross-device link)"
      << QStringLiteral("gone.msa: 開けません (Invalid cross-device link)");
  QTest::newRow("a coat refused, what was typed filled in")
      << "the coat \"Ag\" is none of C, Au, Au-Pd and Cr"
      << QStringLiteral("コート「Ag」は C、Au、Au-Pd、Cr のいずれでもありません");
  QTest::newRow("element symbols refused, their list filled in")
      << "unknown element symbols: Xx, Qq" << QStringLiteral("不明な元素記号: Xx, Qq");
  QTest::newRow("a formula refused where it goes wrong")
      << "an unknown element symbol at character 1 of \"Xq\""
      << QStringLiteral("「Xq」の 1 文字目: 不明な元素記号");
  QTest::newRow("a formula refused, nor a compound's name")
      << "a count of 0 at character 3 of \"Fe0\", and no NIST compound of the data library has "
         "that name"
      << QStringLiteral("「Fe0」の 3 文字目: 個数 0。データライブラリの NIST "
                        "化合物にもその名前はありません");
  QTest::newRow("a text where only a number may stand")
      << "1.2 % of the strongest" << QStringLiteral("1.2 % of the strongest");
}

// Core's numbers in a window take the window's decimal separator, with or
// without a translation, so that one window shows one separator.
void tst_Translations::coreNumbersInTheWindowsDecimals_data() {
  QTest::addColumn<QString>("core");
  QTest::addColumn<QString>("shown");
  QTest::newRow("a number where the identifier holds one")
      << "FWHM at Mn Kα 125.2 eV from the file's SigmaAbs and SigmaLin (σ² = SigmaAbs + SigmaLin·E)"
      << QStringLiteral("FWHM at Mn Kα 125,2 eV from the file's SigmaAbs and SigmaLin (σ² = "
                        "SigmaAbs + SigmaLin·E)");
  QTest::newRow("numbers within a filled text")
      << "0.45 µm of Si dead layer read in cm (the format's unit), a usual thickness; taken"
      << QStringLiteral(
             "0,45 µm of Si dead layer read in cm (the format's unit), a usual thickness; taken");
  QTest::newRow("no identifier: as core wrote it")
      << "Fe Kα1 6.404" << QStringLiteral("Fe Kα1 6.404");
}

void tst_Translations::coreNumbersInTheWindowsDecimals() {
  QFETCH(QString, core);
  QFETCH(QString, shown);
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString text = brindavel::coreText(core.toStdString());
  QLocale::setDefault(before);
  QCOMPARE(text, shown);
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
