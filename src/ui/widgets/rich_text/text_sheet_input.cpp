/*
 * Turns keys, input-method text and mouse events into caret moves and edits. The event handler
 * asks CommandFor for a command on both the shortcut override and the key press, runs it on the
 * press alone, and leaves keys without one to the base class. Caret moves end in SetCursor and
 * changes go through Edit, so scrolling, signals and the read-only check come from there. A left
 * press starts a drag whose last point is kept in draggedTo, and a timer goes on selecting while
 * the pointer rests outside the viewport.
 */
#include <QKeyEvent>
#include <QScrollBar>

#include "ui/widgets/pop_menu.h"
#include "ui/widgets/rich_text/sheet_layout.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

using Keys = QKeySequence;

QTextCursor::MoveMode MoveModeOf(const QInputEvent& event) {
    return event.modifiers().testFlag(Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
}

/// Ctrl with Alt is how some keyboards report AltGr.
bool IsTyping(const QKeyEvent& key) {
    // Exactly one of Ctrl and Alt makes a chord: Ctrl+B is no typing, while AltGr+E, when reported
    // with both, is.
    const bool chord =
        key.modifiers().testFlag(Qt::ControlModifier) != key.modifiers().testFlag(Qt::AltModifier);
    return !chord && !key.text().isEmpty() && key.text().front().category() != QChar::Other_Control;
}

}  // namespace

// The keys are taken here, ahead of the window's shortcuts and of Tab's way to the next control.
bool TextSheet::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Accepting the override makes Qt send the key here as a press instead of firing a
        // shortcut. A key is thus looked up twice, so building its command must change nothing.
        if (const Command command = CommandFor(*static_cast<QKeyEvent*>(event))) {
            if (event->type() == QEvent::KeyPress) {
                command();
            }
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

TextSheet::Command TextSheet::CommandFor(const QKeyEvent& key) {
    if (mode == EditMode::Frozen) {
        return {};
    }
    if (key.matches(Keys::Copy)) {
        return [this] { Copy(); };
    }
    if (key.matches(Keys::SelectAll)) {
        return [this] {
            // This does not go through SetCursor, so the view stays where it is instead of jumping
            // to the end.
            caret.select(QTextCursor::Document);
            RestartBlinking();
            Q_EMIT CaretChanged();
        };
    }
    if (!IsReadOnly()) {
        const Command move = MoveFor(key);
        return move ? move : EditFor(key);
    }
    // No caret shows in a read-only sheet, so its arrow keys scroll unless they extend a selection.
    return MoveModeOf(key) == QTextCursor::KeepAnchor || key.modifiers().testFlag(Qt::ControlModifier)
               ? MoveFor(key)
               : Command();
}

TextSheet::Command TextSheet::MoveFor(const QKeyEvent& key) {
    const auto moveMode = MoveModeOf(key);
    const auto step = [=, this](QTextCursor::MoveOperation operation) {
        return [=, this] {
            caret.movePosition(operation, moveMode);
            SetCursor(caret);
        };
    };
    // Start and end of a line are sought at x positions beyond the paper: on a page 12000 twips
    // wide, at -12000 and 24000.
    const auto toEdge = [=, this](qreal x) {
        return [=, this] { MoveTo(layout->PositionInLine(caret.position(), x), moveMode); };
    };
    // Both keys of a row share one command, because moveMode already holds whether Shift was down.
    // The commands run after this method has returned, so they copy what they capture.
    const struct {
        Keys::StandardKey move;
        Keys::StandardKey select;
        Command command;
    } moves[] = {
        {Keys::MoveToPreviousChar, Keys::SelectPreviousChar, step(QTextCursor::PreviousCharacter)},
        {Keys::MoveToNextChar, Keys::SelectNextChar, step(QTextCursor::NextCharacter)},
        {Keys::MoveToPreviousWord, Keys::SelectPreviousWord, step(QTextCursor::PreviousWord)},
        {Keys::MoveToNextWord, Keys::SelectNextWord, step(QTextCursor::NextWord)},
        {Keys::MoveToStartOfDocument, Keys::SelectStartOfDocument, step(QTextCursor::Start)},
        {Keys::MoveToEndOfDocument, Keys::SelectEndOfDocument, step(QTextCursor::End)},
        {Keys::MoveToStartOfLine, Keys::SelectStartOfLine, toEdge(-document.page.width)},
        {Keys::MoveToEndOfLine, Keys::SelectEndOfLine, toEdge(2 * document.page.width)},
        {Keys::MoveToPreviousLine, Keys::SelectPreviousLine, [=, this] { MoveByLine(-1, moveMode); }},
        {Keys::MoveToNextLine, Keys::SelectNextLine, [=, this] { MoveByLine(1, moveMode); }},
        {Keys::MoveToPreviousPage, Keys::SelectPreviousPage, [=, this] { MoveByScreen(-1, moveMode); }},
        {Keys::MoveToNextPage, Keys::SelectNextPage, [=, this] { MoveByScreen(1, moveMode); }},
    };
    for (const auto& [move, select, command] : moves) {
        if (key.matches(move) || key.matches(select)) {
            return command;
        }
    }
    return {};
}

TextSheet::Command TextSheet::EditFor(const QKeyEvent& key) {
    const auto edit = [this](auto command) { return [this, command] { Edit(command); }; };
    const auto type = [&](const QString& text) {
        return edit([text](QTextCursor& cursor) { TypeText(cursor, text); });
    };
    const auto erase = [&](QTextCursor::MoveOperation reach) {
        return edit([reach](QTextCursor& cursor) { Erase(cursor, reach); });
    };
    const std::pair<Keys::StandardKey, Command> edits[] = {
        {Keys::Undo, [this] { Undo(); }},
        {Keys::Redo, [this] { Redo(); }},
        {Keys::Cut, [this] { Cut(); }},
        {Keys::Paste, [this] { Paste(); }},
        {Keys::Delete, erase(QTextCursor::NextCharacter)},
        {Keys::DeleteEndOfWord, erase(QTextCursor::NextWord)},
        {Keys::DeleteStartOfWord, erase(QTextCursor::PreviousWord)},
        {Keys::InsertParagraphSeparator, edit(StartParagraph)},
        {Keys::InsertLineSeparator, type(QChar(QChar::LineSeparator))},
    };
    for (const auto& [sequence, command] : edits) {
        if (key.matches(sequence)) {
            return command;
        }
    }
    for (const CharStyle& style : CharStyles()) {
        if (key.matches(style.key)) {
            // On or off is decided when the command runs, from CharFormat, so a mixed selection
            // follows its first character. The style is held by reference and must outlive the
            // command.
            return [this, &style] { MergeCharFormat(style.Format(!style.IsOn(CharFormat()))); };
        }
    }
    if (key.key() == Qt::Key_Y && key.modifiers() == Qt::ControlModifier) {
        return [this] { Redo(); };
    }
    // Comes after the table, so that a Backspace combination listed there, such as one that erases
    // a word, is taken first.
    if (key.key() == Qt::Key_Backspace) {
        return erase(QTextCursor::PreviousCharacter);
    }
    // Shift+Tab arrives as Backtab. With Ctrl, both are left to the window.
    if (!key.modifiers().testFlag(Qt::ControlModifier) &&
        (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
        return edit([forward = key.key() == Qt::Key_Tab](QTextCursor& cursor) { TypeTab(cursor, forward); });
    }
    return IsTyping(key) ? type(key.text()) : Command();
}

void TextSheet::MoveTo(int position, QTextCursor::MoveMode moveMode) {
    caret.setPosition(position, moveMode);
    SetCursor(caret);
}

void TextSheet::MoveByLine(int direction, QTextCursor::MoveMode moveMode) {
    const qreal x = homeColumn.value_or(layout->CaretRect(caret.position()).x());
    MoveTo(layout->PositionInNextLine(caret.position(), direction, x), moveMode);
    // MoveTo clears homeColumn by way of SetCursor, so it is stored again afterwards. Going from x
    // 3000 through a line that ends at 800, the next move still aims at 3000.
    homeColumn = x;
}

void TextSheet::MoveByScreen(int direction, QTextCursor::MoveMode moveMode) {
    // The bar counts pixels and the layout twips, hence the division below. Scrolling by the same
    // distance keeps the caret at about the same height in the viewport.
    const int distance = direction * verticalScrollBar()->pageStep();
    const QPointF from = layout->CaretRect(caret.position()).center();
    const int target = layout->PositionAt(from + QPointF(0, distance / Scale()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + distance);
    // A screen further on may be blank paper, to which the present line is still the nearest.
    const bool stuck = target == caret.position();
    MoveTo(stuck ? layout->PositionInNextLine(target, direction, from.x()) : target, moveMode);
}

void TextSheet::inputMethodEvent(QInputMethodEvent* event) {
    // Text still being composed is ignored; only what the input method commits is typed.
    if (!event->commitString().isEmpty()) {
        Edit([event](QTextCursor& cursor) { TypeText(cursor, event->commitString()); });
    }
}

QVariant TextSheet::inputMethodQuery(Qt::InputMethodQuery query) const {
    return query == Qt::ImCursorRectangle ? CaretRect(caret.position())
                                          : QAbstractScrollArea::inputMethodQuery(query);
}

int TextSheet::PositionUnder(QPointF point) const {
    return layout->PositionAt(Projection().inverted().map(point));
}

void TextSheet::SelectTo(QPointF point) {
    // MoveTo scrolls to the caret, so a point outside the viewport pulls the view along.
    MoveTo(PositionUnder(point), QTextCursor::KeepAnchor);
}

void TextSheet::mousePressEvent(QMouseEvent* event) {
    // A right click while text is selected leaves the selection for the context menu; without one
    // it moves the caret, so a paste goes where the click was.
    const bool keepsSelection = event->button() != Qt::LeftButton && caret.hasSelection();
    if (mode == EditMode::Frozen || keepsSelection) {
        return;
    }
    MoveTo(PositionUnder(event->position()), MoveModeOf(*event));
    if (event->button() == Qt::LeftButton) {
        draggedTo = event->position();
    }
}

void TextSheet::mouseMoveEvent(QMouseEvent* event) {
    if (!draggedTo) {
        return;
    }
    draggedTo = event->position();
    SelectTo(*draggedTo);
    if (viewport()->rect().contains(event->pos())) {
        dragScrolling.stop();
    } else {
        // Starting a running timer begins its interval anew, so its ticks fill in when no further
        // moves arrive.
        dragScrolling.start();
    }
}

void TextSheet::mouseReleaseEvent(QMouseEvent* /*event*/) {
    dragScrolling.stop();
    draggedTo.reset();
}

// Qt sends this in place of the second press, so draggedTo stays empty and moving the mouse before
// the release does not alter the selected word.
void TextSheet::mouseDoubleClickEvent(QMouseEvent* event) {
    if (mode != EditMode::Frozen && event->button() == Qt::LeftButton) {
        caret.setPosition(PositionUnder(event->position()));
        caret.select(QTextCursor::WordUnderCursor);
        SetCursor(caret);
    }
}

void TextSheet::contextMenuEvent(QContextMenuEvent* event) {
    PopMenu::Open(this, event->globalPos(), [this](PopMenu& menu) {
        menu.Bar(
            "Copy", [this] { Copy(); }, caret.hasSelection());
        // The condition looks at the edit mode alone; whether the clipboard holds anything usable
        // is checked in Paste itself.
        menu.Bar(
            "Paste", [this] { Paste(); }, !IsReadOnly());
    });
}

}  // namespace zq
