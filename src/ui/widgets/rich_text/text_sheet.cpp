/*
 * Displays a rich document in a scrolling viewport and carries out edits on it. The layout
 * measures in twips; Projection turns those into viewport pixels from the zoom and the scroll
 * bars, and its inverse leads back, so painting and hit-testing agree. Show pairs a document with
 * a new layout and caret, and FitScrollBars must run after whatever alters the layout's size, the
 * zoom or the viewport. User commands pass through Edit, which refuses them on a read-only sheet
 * and ends in SetCursor, where scrolling, blinking and the CaretChanged signal come together.
 */
#include "ui/widgets/rich_text/text_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "framework/app_misc.h"
#include "platform/os/error.h"
#include "platform/richtext/formats.h"
#include "ui/widgets/rich_text/sheet_layout.h"
#include "ui/widgets/rich_text/text_commands.h"

// What the keyboard and the mouse do is in text_sheet_input.cpp.

namespace zq {
namespace {

constexpr int kBorder = 10;  ///< Pixels around the paper, or around the text of a pane.
constexpr int kScrollStep = 20;
constexpr int kMostHighlights = 50;
constexpr QColor kDeskColor(0xa9, 0xae, 0xb5);
constexpr QColor kNavy(0, 0, 128);
constexpr int kSelectionOpacity = 90;
constexpr std::chrono::milliseconds kDragScrollInterval(40);

/// Scrolls as little as brings a stretch of the viewport into it.
void Reveal(QScrollBar& bar, int from, int to) {
    // With a page step of 300, a stretch from 295 to 310 scrolls down by 20, while one from -5 to
    // 10 gives min(-15, 0) and scrolls up by 15. If the stretch is taller than the viewport, its
    // top wins.
    const int beyond = std::max(0, to + kBorder - bar.pageStep());
    bar.setValue(bar.value() + std::min(from - kBorder, beyond));
}

}  // namespace

TextSheet::TextSheet(View view, EditMode mode, QWidget* parent)
    : QAbstractScrollArea(parent), view(view), mode(mode) {
    setObjectName("oTx");
    setAttribute(Qt::WA_InputMethodEnabled, !IsReadOnly());
    viewport()->setCursor(Qt::IBeamCursor);
    // A scroll bar that came and went would rewrap a pane without end.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    connect(&blinking, &QTimer::timeout, this, [this] {
        caretLit = !caretLit;
        viewport()->update(CaretRect(caret.position()).adjusted(-1, -1, 1, 1));
    });
    dragScrolling.setInterval(kDragScrollInterval);
    // The timer runs only while draggedTo holds a point: mouseMoveEvent sets it before starting,
    // and mouseReleaseEvent stops the timer before clearing it. Each tick maps the same point onto
    // a view that has scrolled on, so the selection grows.
    connect(&dragScrolling, &QTimer::timeout, this, [this] { SelectTo(*draggedTo); });
    // Gives the sheet a layout from the start, so the other methods use it without a null check.
    Show({});
}

// Defined here because SheetLayout is incomplete in the header, and unique_ptr needs the full type
// to delete it.
TextSheet::~TextSheet() = default;

void TextSheet::Show(RichDocument shown) {
    // The layout was built on the old document, so it goes before that is replaced.
    layout.reset();
    document = std::move(shown);
    layout = std::make_unique<SheetLayout>(document);
    caret = QTextCursor(&Text());
    Text().setUndoRedoEnabled(true);
    // Connected once the document is in place, so that filling it emits no Changed. The connection
    // belongs to this one body, hence a new one for each Show.
    connect(&Text(), &QTextDocument::contentsChanged, this, [this] {
        FitScrollBars();
        Q_EMIT Changed();
        Q_EMIT CaretChanged();
    });
    FitScrollBars();
    verticalScrollBar()->setValue(0);
    Q_EMIT CaretChanged();
}

void TextSheet::LoadTxData(const QByteArray& data) {
    RichDocument loaded = ReadDocument(data);
    loaded.page = document.page;
    Show(std::move(loaded));
}

void TextSheet::ShowFailure(const QString& reason) {
    LoadTxData({});
    Text().setPlainText("The text of this version cannot be shown. " + reason);
}

void TextSheet::SetPage(const PageSetup& page) {
    if (std::exchange(document.page, page) != page) {
        layout->Invalidate();
        FitScrollBars();
    }
}

void TextSheet::HighlightText(const QString& text, const AppMisc& app) {
    const QString wanted = text.trimmed();
    app.Write2Log("Highlighting: " + wanted);
    app.Write2Log("Type for oTxRef: O");
    QTextCharFormat marked;
    marked.setForeground(Qt::white);
    marked.setBackground(kNavy);
    int count = 0;
    {
        const UndoStep step(caret);
        for (QTextCursor match = Text().find(wanted); !match.isNull() && count < kMostHighlights;
             match = Text().find(wanted, match)) {
            match.mergeCharFormat(marked);
            ++count;
        }
    }
    // The search has run once more than it matched: 3 matches take 4 calls, and the cap of 50
    // takes 51.
    app.Write2Log(QString("Times looked: %1").arg(count + 1));
    SetCursor(QTextCursor(&Text()));
}

void TextSheet::SetEditMode(EditMode newMode) {
    mode = newMode;
    if (mode == EditMode::Frozen) {
        caret.clearSelection();
    }
    setAttribute(Qt::WA_InputMethodEnabled, !IsReadOnly());
    RestartBlinking();
    Q_EMIT CaretChanged();
}

void TextSheet::SetZoom(int percent) {
    // The top edge is kept in twips across the change, so a bar at 300 goes to 600 when the zoom
    // doubles. The bars are fitted before the value is set, since the old maximum could clamp it.
    const qreal top = verticalScrollBar()->value() / Scale();
    zoom = std::clamp(percent, kSmallestZoom, kLargestZoom);
    FitScrollBars();
    verticalScrollBar()->setValue(qRound(top * Scale()));
}

void TextSheet::SetPaperColor(const QColor& color) {
    paperColor = color;
    viewport()->update();
}

int TextSheet::PageCount() const {
    return layout->PageCount();
}

int TextSheet::PageInView() const {
    return layout->PageAt(Projection().inverted().map(QRectF(viewport()->rect()).center()).y());
}

void TextSheet::SetCursor(const QTextCursor& cursor) {
    caret = cursor;
    homeColumn.reset();
    ScrollToCaret();
    RestartBlinking();
    Q_EMIT CaretChanged();
}

// The command changes the sheet's own caret in place; handing it to SetCursor afterwards is for
// the scrolling, the blinking and the signal.
void TextSheet::Edit(const std::function<void(QTextCursor&)>& command) {
    if (!IsReadOnly()) {
        command(caret);
        SetCursor(caret);
    }
}

void TextSheet::MergeCharFormat(const QTextCharFormat& format) {
    Edit([&](QTextCursor& cursor) {
        // An empty paragraph has no characters to hold the format, and the cursor's own format is
        // lost when the caret moves, so the block keeps it as well.
        if (!cursor.hasSelection() && cursor.block().text().isEmpty()) {
            cursor.mergeBlockCharFormat(format);
        }
        cursor.mergeCharFormat(format);
    });
}

QTextCharFormat TextSheet::CharFormat() const {
    QTextCursor cursor = caret;
    if (cursor.hasSelection()) {
        // charFormat describes the character before the position, so for a selection from 4 to 9,
        // position 5 gives the format of its first character.
        cursor.setPosition(cursor.selectionStart() + 1);
    }
    QTextCharFormat format;
    format.setFontFamilies({Text().defaultFont().family()});
    format.setFontPointSize(Text().defaultFont().pointSizeF());
    format.merge(cursor.charFormat());
    format.setFontWeight(format.fontWeight() >= QFont::DemiBold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(format.fontUnderline());
    return format;
}

void TextSheet::Undo() {
    Edit([this](QTextCursor& cursor) { Text().undo(&cursor); });
}

void TextSheet::Redo() {
    Edit([this](QTextCursor& cursor) { Text().redo(&cursor); });
}

void TextSheet::Cut() {
    Edit([this](QTextCursor& cursor) {
        Copy();
        cursor.removeSelectedText();
    });
}

void TextSheet::Copy() {
    if (caret.hasSelection()) {
        QGuiApplication::clipboard()->setMimeData(CopySelection(caret).release());
    }
}

void TextSheet::Paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && CanPaste(*data)) {
        ReadingLosses losses;
        Edit([data, &losses](QTextCursor& cursor) {
            CatchOutside([&] { losses = zq::Paste(cursor, *data); },
                         [&](const Error&) {
                             // Another program's broken RTF must not cost the user the work in this window.
                             QMimeData plain;
                             plain.setText(data->text());
                             zq::Paste(cursor, plain);
                         });
        });
        // Told only after Edit is done, so a receiver that opens a message finds the paste
        // finished and the caret in place.
        if (const QString told = losses.Text(); !told.isEmpty()) {
            Q_EMIT PasteLeftOut(told);
        }
    }
}

void TellWhatPastesLeaveOut(TextSheet& sheet, Prompter& prompter) {
    // The handler holds a reference, so the prompter must outlive the sheet.
    QObject::connect(&sheet, &TextSheet::PasteLeftOut, &sheet, [&prompter](const QString& text) {
        prompter.Tell({"Pasted in Part", text, Icon::Information});
    });
}

TextSheet::Column TextSheet::CaretColumn() const {
    const Frame frame = layout->FrameAt(caret.position());
    return {frame.left / kTwipsPerPixel, frame.width / kTwipsPerPixel};
}

qreal TextSheet::ViewportX(qreal paperX) const {
    return Projection().map(QPointF(paperX * kTwipsPerPixel, 0)).x();
}

QRect TextSheet::CaretRect(int position) const {
    const QRectF rect = Projection().mapRect(layout->CaretRect(position));
    return {qRound(rect.left()), qRound(rect.top()), zoom < 200 ? 1 : 2, qCeil(rect.height())};
}

QSize TextSheet::sizeHint() const {
    if (view != View::Pages) {
        return {420, 240};
    }
    const int paperWidth = qCeil(TwipsToPixels(PageSetup().width)) + 2 * kBorder;
    return {paperWidth + verticalScrollBar()->sizeHint().width() + 4 * frameWidth(), 320};
}

QTransform TextSheet::Projection() const {
    // Paper 800 pixels wide in a viewport of 1000 leaves 200 spare and starts at 100. Paper that
    // does not fit starts at the border, and scrolling reaches the rest.
    const int spare = viewport()->width() - qCeil(layout->Size().width() * Scale());
    const int left = view == View::Pages ? std::max(spare / 2, kBorder) : kBorder;
    return QTransform::fromTranslate(left - horizontalScrollBar()->value(),
                                     kBorder - verticalScrollBar()->value())
        .scale(Scale(), Scale());
}

void TextSheet::FitScrollBars() {
    if (view == View::Pane) {
        // The pane's width in twips at this zoom. It is capped at the printed width and held to at
        // least an inch, which also covers a viewport too small to leave any room.
        const qreal room = std::floor((viewport()->width() - 2 * kBorder - 1) / Scale());
        layout->SetColumnWidth(
            std::max<qreal>(std::min<qreal>(room, document.page.TextWidth()), kTwipsPerInch));
    } else if (view == View::Column) {
        layout->SetColumnWidth(std::max<qreal>(document.page.TextWidth(), kTwipsPerInch));
    }
    const auto fit = [this](QScrollBar& bar, qreal length, int room) {
        bar.setPageStep(room);
        // Content of 1000 pixels in a room of 300 gives a maximum of 720, both borders included;
        // content that fits gives 0. The column width has to be set before this, as it decides the
        // layout's size.
        bar.setMaximum(std::max(0, qCeil(length * Scale()) + 2 * kBorder - room));
    };
    fit(*horizontalScrollBar(), layout->Size().width(), viewport()->width());
    fit(*verticalScrollBar(), layout->Size().height(), viewport()->height());
    viewport()->update();
    Q_EMIT ViewChanged();
}

void TextSheet::ScrollToCaret() {
    if (isVisible()) {
        const QRect rect = CaretRect(caret.position());
        Reveal(*horizontalScrollBar(), rect.left(), rect.right());
        Reveal(*verticalScrollBar(), rect.top(), rect.bottom());
    }
}

void TextSheet::RestartBlinking() {
    caretLit = hasFocus() && !IsReadOnly();
    if (caretLit && QApplication::cursorFlashTime() > 0) {
        // The flash time is a full cycle, so half of it is one phase. At zero or less the caret
        // stays lit.
        blinking.start(QApplication::cursorFlashTime() / 2);
    } else {
        blinking.stop();
    }
    viewport()->update();
}

void TextSheet::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), view == View::Pages ? kDeskColor : paperColor);
    painter.setClipRect(event->rect());
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(Projection());
    const QRectF exposed = Projection().inverted().mapRect(QRectF(event->rect()));
    layout->Paint(painter, exposed, paperColor);
    if (caret.hasSelection()) {
        // The tint is translucent because it goes over text that is already painted.
        QColor tint = palette().color(QPalette::Active, QPalette::Highlight);
        tint.setAlpha(kSelectionOpacity);
        for (const QRectF& rect : layout->SelectionRects(caret, exposed)) {
            painter.fillRect(rect, tint);
        }
    } else if (caretLit) {
        painter.resetTransform();
        painter.fillRect(CaretRect(caret.position()), Qt::black);
    }
}

void TextSheet::resizeEvent(QResizeEvent* /*event*/) {
    FitScrollBars();
}

void TextSheet::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
    Q_EMIT ViewChanged();
}

void TextSheet::focusInEvent(QFocusEvent* /*event*/) {
    RestartBlinking();
}

void TextSheet::focusOutEvent(QFocusEvent* /*event*/) {
    // Otherwise the timer would go on extending the selection in a sheet that has lost the focus.
    dragScrolling.stop();
    RestartBlinking();
}

}  // namespace zq
