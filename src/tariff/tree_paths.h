#pragma once

#include <QHash>

#include "platform/tables/container.h"
#include "tariff/keys.h"

// A tree path lists the ids from the root down to a section: "00000\00003\00012\". Stored paths may carry the
// root twice, and those in filings may begin at any ancestor.

namespace zq {

/// One id as a step of a path: "00012\".
[[nodiscard]] QString PathStep(int sectionId);

/// Whether the path is that of the section or of one of its descendants.
[[nodiscard]] bool PathContains(const QString& path, int sectionId);
/// The rows of a section and of all its descendants, in either table of versions.
[[nodiscard]] Where InSubtree(SectionKey section);
/// The same among the accepted versions, found through their paths: those of the descendants begin with the
/// section's own, so they are one range of the index. Reads the section's rows and that range once.
[[nodiscard]] Where SubtreeRows(Container& database, SectionKey section);

/// The level of a complete path; the top level is 1.
[[nodiscard]] int PathLevel(const QString& path);

/// The parent of each section, by id.
using ParentLinks = QHash<int, int>;
/// Those of a tariff's accepted sections, each from its first row.
[[nodiscard]] ParentLinks ReadParentLinks(Container& database, TariffKey tariff);

/// The path of a section's ancestors; just the root for an unknown section.
[[nodiscard]] QString GetParentStr(const ParentLinks& parents, int sectionId);
/// The same with the section itself at its end.
[[nodiscard]] QString WholePath(const ParentLinks& parents, int sectionId);

/// The whole path of a section that is added under a parent. At the top level it has the root twice.
[[nodiscard]] QString NewSectionPath(const ParentLinks& parents, int parentId, int sectionId);

}  // namespace zq
