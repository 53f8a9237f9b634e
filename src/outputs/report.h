#pragma once

#include <QDate>
#include <QVariantMap>

#include "platform/richtext/document.h"

// A report is a Mustache template of HTML in resources/reports, in the styles of report.css there. Tables
// repeat their <thead> on each page, and the text above a table stays on its page.

namespace zq {

struct ReportLayout {
    const char* name;   ///< Of the template, without ".html".
    const char* title;  ///< Opens the first page and stands at the foot of each.
};

/// Fills a layout. A value is a text or number, which is escaped; a date, shown as mm/dd/yyyy; a flag; or a
/// list of such maps.
[[nodiscard]] RichDocument RenderReport(const ReportLayout& layout, const QVariantMap& values, QDate today);

}  // namespace zq
