#pragma once

#include "tariff/desktop.h"

// Whole documents stored with a tariff. A section version points to one through its `image_id`.

namespace zq {

/// Stores a file and returns its id, which no other file of the tariff ever had. Gives nothing when the
/// database is busy; throws when the file cannot be read.
[[nodiscard]] std::optional<int> SectImageFileAdd(Container& database, TariffKey tariff, const QString& path);

/// Copies a file to another tariff and returns its id there; 0 when it is gone. A step of the caller's
/// transaction.
[[nodiscard]] int SectImageFileCopy(Container& database, TariffKey from, int imageId, TariffKey to);

/// False when the file has to stay because another desktop holds it.
[[nodiscard]] bool SectImageFileDelete(Container& database, TariffKey tariff, int imageId);

/// Opens a copy in the program that handles its type, or tells the user why not.
void SectImageFileView(Desktop& desktop, TariffKey tariff, int imageId);

/// The same for any stored document. The copy goes into the temporary folder, whatever folders its name
/// holds.
void ViewStoredFile(Desktop& desktop, const QString& storedName, const QByteArray& content);

}  // namespace zq
