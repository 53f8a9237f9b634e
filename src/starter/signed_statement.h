#pragma once

#include <QString>

#include <optional>

// What the maker says of a signed update, in the trusted comment of its signature, which is signed along with
// the file: its name, where it goes and its update number, in the version table's own words, such as
//
//     FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=12
//
// Without it, a signature would only vouch for the bytes, and the maker's starter could be offered as the
// main program, or an old program as a new one.

namespace zq {

/// The folders that an update may go to.
enum class Place { Program, Data };

/// The place that a `where_put` names, "PROG DIR" or "DATA DIR" in any case and between any blanks.
[[nodiscard]] std::optional<Place> PlaceNamed(const QString& text);
/// How the version table writes a place.
[[nodiscard]] QString PlaceName(Place place);

struct SignedStatement {
    QString file;
    Place place;
    qint32 number;
};

/// Nothing unless the text gives each of the three fields once (in any order, names in any case), a known
/// place and a whole number that the version table can hold. Other fields are left to the maker and ignored.
[[nodiscard]] std::optional<SignedStatement> ReadStatement(const QString& text);

}  // namespace zq
