#include "framework/date_text.h"

#include <QLocale>

namespace zq {

QString DateText(QDate date) {
    return QLocale::c().toString(date, u"MM/dd/yyyy");
}

QString DateTextOrBlanks(QDate date) {
    return date.isValid() ? DateText(date) : "  /  /    ";
}

QString DateTimeText(const QDateTime& time) {
    return QLocale::c().toString(time, u"MM/dd/yyyy hh:mm:ss AP");
}

QDate ParseDate(const QString& text) {
    return QDate::fromString(text.trimmed().section(' ', 0, 0), u"M/d/yyyy");
}

}  // namespace zq
