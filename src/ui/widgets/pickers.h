#pragma once

#include <QComboBox>

#include "tariff/desktop.h"

// Drop-down lists of what the database holds. Each entry carries its id or code as its data; a list that
// would be empty, as all are in restricted mode, holds a placeholder with the id -1.

namespace zq {

void ListCompanies(QComboBox* picker, Desktop& desktop);
/// Those of the current company.
void ListTariffs(QComboBox* picker, Desktop& desktop);
/// Those that the companies of a program can file.
void ListFilingTypes(QComboBox* picker, Desktop& desktop, const QString& program);
/// The data is the category's code. This list has no placeholder.
void ListPrivilegeCategories(QComboBox* picker, Desktop& desktop);

/// Selects the entry with that data, or else the first one.
void FindID(QComboBox* picker, const QVariant& id);

}  // namespace zq
