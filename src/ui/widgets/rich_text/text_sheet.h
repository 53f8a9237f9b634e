#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/richtext/document.h"

namespace zq {

class AppMisc;
class Prompter;
class SheetLayout;

/// The rich-text control, `oTx` in every window that has one: shows a document and lets the user edit it.
/// Lines and pages break where they will on paper, at any zoom.
class TextSheet : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class View {
        Pages,  ///< Sheets of paper with their margins, header and footer.
        Pane,   ///< The body alone, wrapped as on paper unless the control is narrower. For previews.
        /// The body alone, its lines breaking where the printed page's do: a narrower control scrolls
        /// sideways.
        Column,
    };
    enum class EditMode {
        Editable,
        ReadOnly,  ///< Selecting and copying still work.
        Frozen,    ///< Not even those.
    };
    static constexpr int kSmallestZoom = 10;
    static constexpr int kLargestZoom = 400;

    explicit TextSheet(View view, EditMode mode = EditMode::ReadOnly, QWidget* parent = nullptr);
    ~TextSheet() override;

    // Content

    /// Shows a document from its start, with nothing to undo.
    void Show(RichDocument shown);
    /// The same for a stored text or RTF, on the page set-up that the sheet has; no bytes empty the sheet.
    /// Throws, leaving the sheet as it was, when the bytes cannot be read.
    void LoadTxData(const QByteArray& data);
    /// Says, in place of a version's text, why that cannot be shown.
    void ShowFailure(const QString& reason);
    [[nodiscard]] const RichDocument& Document() const { return document; }
    /// The body, until the next Show or LoadTxData.
    [[nodiscard]] QTextDocument& Text() const { return *document.body; }
    void SetPage(const PageSetup& page);

    /// Colours the first 50 occurrences of a text, whatever their case, and puts the caret at the start.
    void HighlightText(const QString& text, const AppMisc& app);

    // Appearance

    [[nodiscard]] bool IsReadOnly() const { return mode != EditMode::Editable; }
    void SetEditMode(EditMode newMode);
    /// In percent.
    [[nodiscard]] int Zoom() const { return zoom; }
    void SetZoom(int percent);
    void SetPaperColor(const QColor& color);
    [[nodiscard]] int PageCount() const;
    /// The page in the middle of the control, counted from 1.
    [[nodiscard]] int PageInView() const;

    // Editing. A read-only sheet ignores what would change it.

    [[nodiscard]] const QTextCursor& Cursor() const { return caret; }
    /// Moves the caret and the selection, and scrolls to them.
    void SetCursor(const QTextCursor& cursor);
    /// Runs a command on the caret or selection.
    void Edit(const std::function<void(QTextCursor&)>& command);
    /// Formats the selection, or else what is typed next.
    void MergeCharFormat(const QTextCharFormat& format);
    /// The format at the caret, with the font spelled out even where it is the default.
    [[nodiscard]] QTextCharFormat CharFormat() const;

    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();

    // Geometry. Lengths on the paper are the document's pixels, from the paper's left edge.

    struct Column {
        qreal left;
        qreal width;
    };
    /// The room between the margins, or within the cell that holds the caret.
    [[nodiscard]] Column CaretColumn() const;
    [[nodiscard]] qreal TextWidth() const { return TwipsToPixels(document.page.TextWidth()); }
    [[nodiscard]] qreal ViewportX(qreal paperX) const;
    /// Where the viewport shows, or would show, a caret at a position.
    [[nodiscard]] QRect CaretRect(int position) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    /// The text or its formatting was edited. Showing a document is no edit.
    void Changed();
    /// The caret, the selection, the format there or the edit mode may be different now.
    void CaretChanged();
    /// The sheet was scrolled, zoomed or resized.
    void ViewChanged();
    /// A paste had to leave something out, which `text` tells the user.
    void PasteLeftOut(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    using Command = std::function<void()>;

    /// What a key does; empty for a key that is left to the window.
    [[nodiscard]] Command CommandFor(const QKeyEvent& key);
    [[nodiscard]] Command MoveFor(const QKeyEvent& key);
    [[nodiscard]] Command EditFor(const QKeyEvent& key);
    void MoveTo(int position, QTextCursor::MoveMode moveMode);
    void MoveByLine(int direction, QTextCursor::MoveMode moveMode);
    void MoveByScreen(int direction, QTextCursor::MoveMode moveMode);
    [[nodiscard]] int PositionUnder(QPointF point) const;
    void SelectTo(QPointF point);

    void FitScrollBars();
    void ScrollToCaret();
    void RestartBlinking();
    [[nodiscard]] qreal Scale() const { return zoom / 100.0 / kTwipsPerPixel; }
    /// From the layout's twips to the viewport.
    [[nodiscard]] QTransform Projection() const;

    const View view;
    EditMode mode;
    int zoom = 100;
    QColor paperColor = Qt::white;
    RichDocument document;
    std::unique_ptr<SheetLayout> layout;
    QTextCursor caret;
    std::optional<qreal> homeColumn;  ///< Where a run of moves up and down began.
    bool caretLit = false;
    QTimer blinking;
    std::optional<QPointF> draggedTo;  ///< While the mouse selects.
    QTimer dragScrolling;
};

/// Has the user of an editable sheet told, in a message of its own, what each paste into it left out.
void TellWhatPastesLeaveOut(TextSheet& sheet, Prompter& prompter);

}  // namespace zq
