#include "framework/tags.h"

#include <QFile>

#include "platform/os/files.h"

namespace zq {
namespace {

/// Where the two tags of a name first stand in a text; -1 for one that is missing.
struct Entry {
    Entry(const QString& name, const QString& text)
        : opening("</" + name.trimmed().toUpper() + ">"),
          closing("<" + name.trimmed().toUpper() + "/>"),
          start(text.indexOf(opening, 0, Qt::CaseInsensitive)),
          valueStart(start + opening.size()),
          valueEnd(text.indexOf(closing, 0, Qt::CaseInsensitive)) {}

    [[nodiscard]] bool IsWhole() const { return start >= 0 && valueEnd >= valueStart; }

    QString opening;
    QString closing;
    qsizetype start;
    qsizetype valueStart;
    qsizetype valueEnd;
};

QString ReadTagFile(const QString& path) {
    return QFile::exists(path) ? ReadTextFile(path) : QString();
}

}  // namespace

QString TagGet(const QString& name, const QString& text) {
    const Entry entry(name, text);
    return entry.IsWhole() ? text.mid(entry.valueStart, entry.valueEnd - entry.valueStart) : QString();
}

QString TagAdd(const QString& name, const QString& value, const QString& text) {
    const Entry entry(name, text);
    const QString written = entry.opening + value + entry.closing;
    if (entry.IsWhole()) {
        return text.left(entry.start) + written + text.mid(entry.valueEnd + entry.closing.size());
    }
    // Stray halves of the entry would hide the new one from TagGet.
    return QString(text)
               .remove(entry.opening, Qt::CaseInsensitive)
               .remove(entry.closing, Qt::CaseInsensitive) +
           "\r\n" + written;
}

QString GetFileTagVal(const QString& name, const QString& path) {
    return TagGet(name, ReadTagFile(path));
}

void PutFileTagVal(const QString& name, const QString& value, const QString& path) {
    WriteFile(path, TagAdd(name, value, ReadTagFile(path)).toUtf8());
}

}  // namespace zq
