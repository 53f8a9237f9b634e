#pragma once

#include "tariff/desktop.h"

namespace zq {

/// The files with which a filing can be read outside the program.
struct ReviewPackage {
    QString folder;
    QString baseName;  ///< Of the two documents.
    bool withSectionListing = true;
    bool onlyPublicAttachments = false;
};

/// Whether documents can be named after it, on any desktop that may open them.
[[nodiscard]] bool IsUsableBaseName(const QString& baseName);

/// Writes the summary, the listing and the attachments, each under a name of its own, and tells the user how
/// it went. False when the folder was refused or something is missing from the package.
[[nodiscard]] bool CreateReviewPackage(Desktop& desktop, FilingKey filing, const ReviewPackage& package);

}  // namespace zq
