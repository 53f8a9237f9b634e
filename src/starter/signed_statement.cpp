#include "starter/signed_statement.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace zq {
namespace {

constexpr auto kProgramFolder = "PROG DIR";
constexpr auto kDataFolder = "DATA DIR";

/// The fields by their names in lower case; nothing when a name comes twice or a field has no "=".
std::optional<QMap<QString, QString>> Fields(const QString& text) {
    QMap<QString, QString> fields;
    for (const QString& field : text.split(';')) {
        if (field.trimmed().isEmpty()) {
            continue;  // as a maker may leave after the last field
        }
        const qsizetype equals = field.indexOf('=');
        const QString name = field.left(equals).trimmed().toLower();
        if (equals < 0 || fields.contains(name)) {
            return std::nullopt;
        }
        fields.insert(name, field.mid(equals + 1).trimmed());
    }
    return fields;
}

std::optional<qint32> WholeNumber(const QString& text) {
    bool ok = false;
    const qint32 number = text.toInt(&ok);
    return ok && QRegularExpression("^[0-9]+$").match(text).hasMatch() ? std::optional(number) : std::nullopt;
}

}  // namespace

std::optional<Place> PlaceNamed(const QString& text) {
    const QString name = text.trimmed();
    if (name.compare(kProgramFolder, Qt::CaseInsensitive) == 0) {
        return Place::Program;
    }
    if (name.compare(kDataFolder, Qt::CaseInsensitive) == 0) {
        return Place::Data;
    }
    return std::nullopt;
}

QString PlaceName(Place place) {
    return place == Place::Program ? kProgramFolder : kDataFolder;
}

std::optional<SignedStatement> ReadStatement(const QString& text) {
    const std::optional<QMap<QString, QString>> fields = Fields(text);
    if (!fields) {
        return std::nullopt;
    }
    const QString file = fields->value("filename");
    const std::optional<Place> place = PlaceNamed(fields->value("where_put"));
    const std::optional<qint32> number = WholeNumber(fields->value("update_num"));
    if (file.isEmpty() || !place || !number) {
        return std::nullopt;
    }
    return SignedStatement{file, *place, *number};
}

}  // namespace zq
