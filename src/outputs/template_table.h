#pragma once

#include <QStringList>

#include <optional>
#include <vector>

class QTextTable;

namespace zq {

/// Writes rows of texts into a table of a template, from `firstRow` on. That row is the model: those added
/// below it look like it, column by column. Texts for which the table has no column are dropped.
void FillTable(QTextTable& table, int firstRow, const std::vector<QStringList>& rows,
               std::optional<qreal> pointSize = {});

}  // namespace zq
