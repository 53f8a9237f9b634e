#pragma once

#include <QColor>
#include <QTextCursor>

#include "platform/richtext/document.h"

class QTextTable;

namespace zq {

/// How generated text looks. The face is always the default one.
struct TextStyle {
    qreal size = 10;  ///< In points.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal indent = 0;           ///< Of the paragraph, in pixels.
    qreal spaceBefore = 0;      ///< Above the paragraph, in pixels.
    bool keepWithNext = false;  ///< For headings: never the last paragraph on a page.

    [[nodiscard]] QTextCharFormat Characters() const;
    bool operator==(const TextStyle&) const = default;
};

/// Writes a text from a position onward, in time proportional to what it adds. The text is complete, and may
/// be searched or laid out, once the builder is gone.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument& text, int position = 0);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    /// Adds plain text. Each "\n" starts a paragraph that inherits nothing from the one before.
    void TxLoadFmtStr(const QString& text, const TextStyle& style = {});
    /// Adds a stored text with its own formatting. Throws when it cannot be read.
    void TxAddTxData(const QByteArray& stored);
    void AddLink(const QString& text, const QString& target, TextStyle style = {});
    void AddPageField(PageField field, const TextStyle& style = {});
    /// Adds a table of empty cells; what is added next comes below it.
    QTextTable& AddTable(int rows, const QTextTableFormat& format);
    /// Makes whatever is added next start a page.
    void NewPage();

    /// Where the next text will stand.
    [[nodiscard]] int Position() const { return cursor.position(); }

private:
    void Write(const QString& text, const TextStyle& style, const QTextCharFormat& characters);
    void StartParagraph(const QTextCharFormat& characters);
    void BreakPageAt(int position);

    QTextCursor cursor;
    bool pageBreakDue = false;
};

/// Replaces the first occurrence of a marker, whatever its case, in a body, header or footer. The replacement
/// takes the marker's formatting.
void TxReplaceTxText(QTextDocument& text, const QString& marker, const QString& replacement);

}  // namespace zq
