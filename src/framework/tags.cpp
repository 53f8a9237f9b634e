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

// A broken entry is mended where it stands, and of its halves only those go that would hide it from TagGet: a
// closing half before the first opening one. Halves further on may belong to the values of other entries.
QString TagAdd(const QString& name, const QString& value, const QString& text) {
    QString result = text;
    for (;;) {
        const Entry entry(name, result);
        const QString written = entry.opening + value + entry.closing;
        if (entry.IsWhole()) {
            return result.left(entry.start) + written + result.mid(entry.valueEnd + entry.closing.size());
        }
        if (entry.start < 0 && entry.valueEnd < 0) {
            return result + "\r\n" + written;
        }
        if (entry.start < 0) {
            return result.replace(entry.valueEnd, entry.closing.size(), written);
        }
        if (entry.valueEnd < 0) {
            return result.replace(entry.start, entry.opening.size(), written);
        }
        result.remove(entry.valueEnd, entry.closing.size());
    }
}

QString GetFileTagVal(const QString& name, const QString& path) {
    return TagGet(name, ReadTagFile(path));
}

void PutFileTagVal(const QString& name, const QString& value, const QString& path) {
    WriteFile(path, TagAdd(name, value, ReadTagFile(path)).toUtf8());
}

}  // namespace zq
