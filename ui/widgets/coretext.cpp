#include "ui/widgets/coretext.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace brindavel {

namespace {

// lupdate reads the identifiers here; core/messages.h holds the same texts
// (coreTextsAreCoresOwn in tst_translations keeps the two lists one).
[[maybe_unused]] constexpr const char *kForLupdate[] = {
    QT_TRANSLATE_NOOP("core", "typed"),
    QT_TRANSLATE_NOOP("core", "file"),
    QT_TRANSLATE_NOOP("core", "assumed: the spectrum's last channel"),
    QT_TRANSLATE_NOOP("core", "estimated from %1 peaks"),
    QT_TRANSLATE_NOOP("core", "assumed: no isolated peak to measure"),
    QT_TRANSLATE_NOOP("core", "file (#BEAMKV, no tube)"),
    QT_TRANSLATE_NOOP("core", "a tube"),
    QT_TRANSLATE_NOOP("core", "no beam kV in the file"),
};

QString translated(std::string_view id) {
  const std::string source(id);
  return QCoreApplication::translate("core", source.c_str());
}

} // namespace

QString coreText(std::string_view text) {
  const QString given = QString::fromUtf8(text.data(), qsizetype(text.size()));
  for (const std::string_view id : message::kAll) {
    const QString pattern = QString::fromUtf8(id.data(), qsizetype(id.size()));
    if (!pattern.contains(u"%1"_qs)) {
      if (pattern == given)
        return translated(id);
      continue;
    }
    const QStringList parts = pattern.split(u"%1"_qs);
    const QRegularExpression filled(u"^"_qs + QRegularExpression::escape(parts[0]) +
                                    u"([0-9.]+)"_qs + QRegularExpression::escape(parts[1]) +
                                    u"$"_qs);
    if (const auto match = filled.match(given); match.hasMatch())
      return translated(id).arg(match.captured(1));
  }
  return given;
}

QString localeNumber(double value, int decimals, const QLocale &locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

} // namespace brindavel
