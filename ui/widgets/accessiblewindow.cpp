#include "ui/widgets/accessiblewindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace brindavel {

namespace {

// A window of the program's own classes; Qt's dialogs, menus and main
// windows keep the interfaces Qt gives them.
QAccessibleInterface *windowFactory(const QString &className, QObject *object) {
  auto *widget = qobject_cast<QWidget *>(object);
  if (widget && widget->isWindow() && className.startsWith(QLatin1String("brindavel::")))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

} // namespace

void exposeWindowsAsWindows() {
  static const bool installed = [] {
    QAccessible::installFactory(windowFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

} // namespace brindavel
