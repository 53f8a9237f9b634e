/*
 * Takes a window from construction through to closing. Controls made for it are noted from the
 * constructor until Arrange, which lays the window out and checks that each one has found a
 * layout. ShowModal then calls Init, places the window and waits in exec, with Shown following
 * from a zero timer. Accept and Close pass through done, which asks QueryUnload, while Release
 * goes straight to Finish; there `closed` lets the closing work run only once.
 */
#include "ui/widgets/base_form.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include "platform/os/error.h"
#include "ui/widgets/anchor_layout.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/window_position.h"
#include "ui/widgets/window_prompter.h"

namespace zq {

namespace {

// Searches nested layouts too. A null layout holds nothing, so IsPlaced can pass a parent's layout
// unchecked.
bool Holds(const QLayout* layout, const QWidget* control) {
    for (int place = 0; layout && place < layout->count(); ++place) {
        QLayoutItem* item = layout->itemAt(place);
        if (item->widget() == control || (item->layout() && Holds(item->layout(), control))) {
            return true;
        }
    }
    return false;
}

// A pane of a splitter is placed by the splitter itself.
bool IsPlaced(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    return parent && (qobject_cast<const QSplitter*>(parent) || Holds(parent->layout(), control));
}

}  // namespace

baseform::baseform(AppMisc& app, const QString& name, const QString& caption)
    : app(app), prompter(app.prompter), noting(StartNotingControls()) {
    setObjectName(name);
    setWindowTitle(caption);
}

// A window that never reached Arrange, as when a derived constructor throws, must still end its
// noting, or the thread would go on collecting controls for it.
baseform::~baseform() {
    if (noting) {
        (void)NotedControls(*noting);
    }
}

void baseform::Arrange(Piece body, std::vector<Piece> buttons, QSize designSize) {
    auto* anchors = new AnchorLayout(this);
    anchors->SetDesignSize(designSize);
    if (banner) {
        anchors->Add(banner, {.lTopRef = true, .lStretchH = true});
    }
    anchors->Add(Panel(body), {.lTopRef = true, .lStretchH = true, .lStretchV = true});
    if (!buttons.empty()) {
        if (std::ranges::none_of(buttons, &Piece::stretch)) {
            buttons.insert(buttons.begin(), Gap());
        }
        anchors->Add(Panel(Across(buttons)), {.lStretchH = true});
    }
    if (!noting) {
        return;
    }
    // Emptying `noting` first keeps the destructor from ending the same noting twice, also when
    // the check below throws.
    const std::vector<QWidget*> made = NotedControls(*std::exchange(noting, std::nullopt));
    if (const auto lost = std::ranges::find_if_not(made, IsPlaced); lost != made.end()) {
        // Outside a layout a control would show nowhere, or lie over the others, and its owner would leak it.
        throw Error(
            ErrorKind::Program, ErrorNumber::Internal,
            "The control " + (*lost)->objectName() + " of the window " + objectName() + " is in no layout.");
    }
}

QPushButton* baseform::MakeCloseButton(const QString& caption, const QString& name) {
    // Whoever works by keyboard must be able to leave every window the same way.
    if (QKeySequence::mnemonic(caption).isEmpty()) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal,
                    "The button " + name + " of the window " + objectName() + " has no access key.");
    }
    return MakeButton(name, caption, [this] { Close(); });
}

bool baseform::ShowModal() {
    if (!Init() || closed) {
        // Destroy runs even when Init refuses, so it must cope with a window that is only partly
        // set up. If the window closed itself during Init, this does nothing.
        Release();
        return false;
    }
    QWidget* owner = FrontWindow();
    // The flags are passed along because setParent with a parent alone would clear them and make
    // the dialog a plain child.
    setParent(owner, windowFlags());
    const QRect bounds = (owner ? owner->screen() : screen())->availableGeometry();
    std::optional<QPoint> corner;
    if (QWidget* main = MainWindow(); main && oTopLeft) {
        corner = main->mapToGlobal(*oTopLeft);
    } else if (lAtPointer) {
        corner = PopMenu::ChoosingAt().value_or(QCursor::pos());
    }
    corner ? PlaceCorner(*corner) : Place(bounds, (owner ? owner->geometry() : bounds).center());
    QTimer::singleShot(0, this, [this, corner] {
        // Only on the screen are the window's frame and its final size known.
        if (corner) {
            PlaceCorner(*corner);
        }
        Shown();
    });
    const bool accepted = exec() == Accepted;
    // The end of the program stops every loop without closing its dialog.
    Release();
    // Detached again, so that the owner's end does not delete a dialog that the caller still
    // holds.
    setParent(nullptr, windowFlags());
    return accepted;
}

void baseform::Place(const QRect& bounds, QPoint centre) {
    QWidget* frame = Frame();
    frame->ensurePolished();
    QRect place({}, frame->sizeHint());
    lAutoCenter ? place.moveCenter(centre) : place.moveTopLeft(bounds.topLeft());
    if (const auto saved = lSavePosition ? SavedPosition(app, objectName()) : std::nullopt) {
        // The size hint comes last and so wins: with 1000 pixels available and a hint of 300, a
        // saved width of 1400 becomes 1000 and one of 200 becomes 300.
        place = QRect(saved->topLeft(), saved->size().boundedTo(bounds.size()).expandedTo(place.size()));
        if (lAlwaysCentred) {
            place.moveCenter(centre);
        }
    }
    frame->setGeometry(PulledInto(bounds, place));
}

QWidget* baseform::MainWindow() const {
    QWidget* front = FrontWindow();
    return front ? front->window() : nullptr;
}

// The pop-up leaves free what lies left of and above the place, which is what the user pointed at.
void baseform::PlaceCorner(QPoint corner) {
    constexpr int kInside = 5;
    QWidget* frame = Frame();
    frame->ensurePolished();
    // ShowModal places a pop-up twice: here by its size hint before it shows, then from the timer
    // with its real frame.
    if (!frame->isVisible()) {
        frame->resize(frame->sizeHint());
    }
    QRect place(corner, frame->frameGeometry().size());
    if (const QWidget* main = MainWindow(); main && main != this) {
        place = PulledInto(main->geometry().adjusted(0, 0, -kInside, -kInside), place);
    }
    frame->move(place.topLeft());
}

void baseform::done(int result) {
    if (!closed && QueryUnload()) {
        Finish(result);
    }
}

void baseform::Finish(int result) {
    // Set before Destroy, so that a Close or Release called from there returns at once.
    if (std::exchange(closed, true)) {
        return;
    }
    const QWidget* frame = Frame();
    // This has to come before QDialog::done, which hides the window: a hidden one is not saved.
    if (lSavePosition && frame->isVisible() && !frame->isMinimized()) {
        SavePosition(app, objectName(), frame->geometry());
    }
    Destroy();
    QDialog::done(result);
}

void baseform::closeEvent(QCloseEvent* event) {
    Close();
    // If QueryUnload refused, `closed` is still false and the ignored event keeps the window on
    // the screen.
    event->setAccepted(closed);
}

void baseform::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // MakeButton turns autoDefault off, so QDialog alone would answer Enter with the default
    // button, not the focused one.
    if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
    } else if (event->key() == Qt::Key_Escape && !isWindow()) {
        // A stray Esc must not throw away the work in a modeless window.
        event->ignore();
    } else {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace zq
