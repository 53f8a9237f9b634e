/*
 * Fills a named HTML template with the caller's values and turns the result into a paged rich
 * document. The values are converted from Qt variants to template data, then rendered into one
 * HTML page that carries the shared style sheet. That page becomes a document body, which is
 * written out and read back before its headings are tied to what follows and its footer is added.
 * A template that cannot be rendered ends in an Error with the layout's name.
 */
#include "outputs/report.h"

#include <kainjow/mustache.hpp>

#include "framework/date_text.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/document_builder.h"
#include "platform/richtext/formats.h"
#include "platform/richtext/page_bands.h"

namespace zq {
namespace {

namespace mustache = kainjow::mustache;

constexpr int kMargin = kTwipsPerInch * 3 / 4;

// Nested maps and lists are converted by recursion. Whole numbers reach the default branch as
// text, so 0 becomes "0", which is shown and leaves a section of its name switched on.
mustache::data DataOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            mustache::data object;
            const QVariantMap members = value.toMap();
            for (const auto& [name, member] : members.asKeyValueRange()) {
                object.set(name.toStdString(), DataOf(member));
            }
            return object;
        }
        case QMetaType::QVariantList: {
            mustache::data list(mustache::data::type::list);
            for (const QVariant& item : value.toList()) {
                list.push_back(DataOf(item));
            }
            return list;
        }
        case QMetaType::Bool:
            return value.toBool();
        default: {
            const QString text =
                value.typeId() == QMetaType::QDate ? DateText(value.toDate()) : value.toString();
            // As false, an empty text shows as nothing and also switches off a section of its name.
            return text.isEmpty() ? mustache::data(false) : mustache::data(text.toStdString());
        }
    }
}

std::string Escaped(const std::string& text) {
    // Escaping comes first, since it would turn line-break tags inserted before it into visible
    // text. Dropping '\r' makes a single break of "\r\n".
    return QString::fromStdString(text).toHtmlEscaped().remove('\r').replace('\n', "<br>").toStdString();
}

QByteArray FilledHtml(const ReportLayout& layout, const QVariantMap& values) {
    mustache::mustache html(ReadFile(QString(":/reports/%1.html").arg(layout.name)).toStdString());
    html.set_custom_escape(Escaped);
    const QByteArray body = QByteArray::fromStdString(html.render(DataOf(values)));
    // A malformed template does not throw by itself: the parser keeps its message, and this test
    // turns it into an Error.
    if (!html.is_valid()) {
        throw Error(ErrorKind::Program, ErrorNumber::BadFormat, QString::fromStdString(html.error_message()),
                    layout.name);
    }
    return "<html><head><style>" + ReadFile(":/reports/report.css") + "</style></head><body><p class=title>" +
           layout.title + "</p>" + body + "</body></html>";
}

void KeepHeadingsWithTables(QTextDocument& text) {
    QTextBlockFormat kept;
    kept.setProperty(kKeepWithNextProperty, true);
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    // Only direct children of the root frame are visited. For a table, currentBlock() is invalid
    // and has length 0, so its cells stay as they are; an empty paragraph has length 1, its
    // separator alone, and is passed over too.
    for (auto part = text.rootFrame()->begin(); !part.atEnd(); ++part) {
        if (const QTextBlock block = part.currentBlock(); block.length() > 1) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(kept);
        }
    }
    cursor.endEditBlock();
}

void WriteFooter(RichDocument& report, const QString& text) {
    QTextBlockFormat line;
    // The right tab stands at the full text width, so the page numbers after the "\t" end at the
    // right margin.
    line.setTabPositions({{TwipsToPixels(report.page.TextWidth()), QTextOption::RightTab}});
    QTextCursor(report.footer.get()).setBlockFormat(line);

    const TextStyle small{.size = 8, .color = QColor(0x47, 0x55, 0x69)};
    DocumentBuilder footer(*report.footer);
    footer.TxLoadFmtStr(text + "\tPage ", small);
    footer.AddPageField(PageField::PageNumber, small);
    footer.TxLoadFmtStr(" of ", small);
    footer.AddPageField(PageField::PageCount, small);
}

}  // namespace

RichDocument RenderReport(const ReportLayout& layout, const QVariantMap& values, QDate today) {
    RichDocument filled{.page = {.left = kMargin, .right = kMargin, .top = kMargin}};
    filled.body->setHtml(FilledHtml(layout, values));
    // Stored and read again, it holds nothing that a saved copy would lose, and its tables fit this page.
    RichDocument report = ReadDocument(WriteDocument(filled));
    KeepHeadingsWithTables(*report.body);
    WriteFooter(report, QString("%1, %2").arg(layout.title, DateText(today)));
    return report;
}

}  // namespace zq
