#include "ui/windows/titlewindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/picturebox.h"

#include "core/citations.h"

#include <QLabel>
#include <QPushButton>

namespace brindavel {

namespace {

constexpr double kButtonPoints = 15.75;
constexpr double kSubtitlePoints = 21.75;
constexpr double kNotePoints = 9.75;
constexpr double kTitlePoints = 48;

// Where the element files come from; one line in small type.
QString note() {
  return QStringLiteral("Data: xraylib %1").arg(fromUtf8(elementDataXraylibVersion()));
}

QLabel *addTextLabel(QWidget *parent, const char *name, QPoint topLeft, const QString &text,
                     const QFont &font, QRgb colour) {
  QLabel *label = makeLabel(parent, QString::fromLatin1(name), QRect(topLeft, QSize()), text);
  label->setFont(font);
  setTextColour(label, colour);
  sizeToText(label);
  return label;
}

} // namespace

TitleWindow::TitleWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("Form3"), QStringLiteral(" Brindavel"), twipsSize(8505, 8550),
              timesFont(kButtonPoints));
  createControls();
  brindavel::setFocusOrder(this, {"Picture1", "Command1", "Command2", "Picture2", "Command3"});
  scrollWhenTooLarge(this);
  centreOnScreen(this);
}

void TitleWindow::createControls() {
  // Bottom of the stack first.
  // The blue lines stand on the window's own background, whatever colour
  // the palette gives it.
  setReadableTextColour(addTextLabel(this, "Label1", twipsPoint(1080, 120),
                                     QStringLiteral("Database on characteristic X-rays"),
                                     timesFont(kSubtitlePoints), kBlue),
                        kBlue);
  addTextLabel(this, "Label2", twipsPoint(360, 8040), note(), timesFont(kNotePoints), kGrey);
  setReadableTextColour(addTextLabel(this, "Label5", twipsPoint(1800, 600),
                                     QStringLiteral("for elements of Z=1 to 92"),
                                     timesFont(kSubtitlePoints), kBlue),
                        kBlue);

  auto *atom = new PictureBox(this);
  atom->setObjectName(QStringLiteral("Picture1"));
  atom->setGeometry(twipsRect(360, 1200, 7695, 6375));
  atom->setBordered(true);
  atom->setPicture(QStringLiteral(":/atom.svg"));
  atom->setAccessibleName(
      QStringLiteral("Atom diagram: photoabsorption, characteristic X-ray and Auger electron"));
  // Positions inside a picture box count from the inside of its border.
  const QPoint inside = atom->contentsRect().topLeft();
  QFont titleFont = timesFont(kTitlePoints);
  titleFont.setBold(true);
  titleFont.setItalic(true);
  // The yellow copy under the red one is its shadow.
  addTextLabel(atom, "Label3", inside + twipsPoint(600, 4440), QStringLiteral("Brindavel"),
               titleFont, kYellow);
  addTextLabel(atom, "Label4", inside + twipsPoint(560, 4410), QStringLiteral("Brindavel"),
               titleFont, kRed);

  QPushButton *ok = makeButton(this, QStringLiteral("Command1"), twipsRect(2760, 7680, 1815, 615),
                               QStringLiteral("OK"));
  connect(ok, &QPushButton::clicked, this, &TitleWindow::goToDataWindow);
  QPushButton *exit = makeButton(this, QStringLiteral("Command2"), twipsRect(6840, 7680, 1215, 615),
                                 QStringLiteral("Exit"));
  connect(exit, &QPushButton::clicked, this, [this] { m_navigator.endProgram(0); });

  auto *dog = new PictureBox(this);
  dog->setObjectName(QStringLiteral("Picture2"));
  dog->setPicture(QStringLiteral(":/dog.png"));
  dog->setGeometry(QRect(twipsPoint(7440, 240), dog->sizeHint()));
  dog->setAccessibleName(QStringLiteral("Small dog"));

  QPushButton *references =
      makeButton(this, QStringLiteral("Command3"), twipsRect(4800, 7680, 1815, 615),
                 QStringLiteral("References"));
  connect(references, &QPushButton::clicked, this,
          [this] { m_navigator.show(WindowId::References); });
}

void TitleWindow::goToDataWindow() {
  // A failed Load has already ended the program, with this window in view.
  if (!m_navigator.show(WindowId::Main))
    return;
  m_navigator.hide(WindowId::Title);
}

} // namespace brindavel
