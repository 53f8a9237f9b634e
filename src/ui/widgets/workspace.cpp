/*
 * Opens, tracks and closes the windows of a desktop inside one QMdiArea. Show takes the modeless
 * forms and RunDialog the modal ones; both list the form through Enlist, and its finished signal
 * takes it off the list. The frame of a finished modeless form waits in closedFrames until
 * DeleteClosedForms finds no nested loop, dialog or popup. Whatever closes several forms walks a
 * copy of the list, because the list shrinks as they finish.
 */
#include "ui/widgets/workspace.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QThread>

#include <ranges>

#include "ui/widgets/form_entry.h"

namespace zq {

Workspace::Workspace(Desktop& desktop, QMdiArea& area) : desktop(desktop), area(area) {
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // The dispatcher exists only once the QApplication does, so a workspace must be made after it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Workspace::DeleteClosedForms);
}

Workspace::~Workspace() {
    try {
        ReleaseAll();
    } catch (const std::exception& error) {
        // Whatever its kind: a destructor can hand no fault on, and the windows go as the program ends.
        desktop.app.Write2Log(QString::fromUtf8(error.what()));
    }
}

baseform* Workspace::Show(std::unique_ptr<baseform> created) {
    // Init can succeed and still leave the form closed, hence the second test. A refused form
    // never enters the list and is destroyed on return.
    if (!created->Init() || created->IsClosed()) {
        created->Release();
        return nullptr;
    }
    // Ownership passes to the frame here: addSubWindow makes the form its child.
    baseform* form = created.release();
    QMdiSubWindow* frame = area.addSubWindow(form);
    if (form->omittedButtons) {
        frame->setWindowFlags((frame->windowFlags() | Qt::CustomizeWindowHint) & ~form->omittedButtons);
    }
    // closedFrames is to be the one owner that deletes the frame; otherwise close() would delete
    // it, and the form with it, while the form's handlers may still be running.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowIcon(QApplication::windowIcon());
    // Comes before the connection below, so that on finishing the form is off the list before its
    // frame closes.
    Enlist(*form);
    // Qt would bring forward whichever window lies highest, which may be another tariff's.
    const QPointer<QMdiSubWindow> opener = area.currentSubWindow();
    connect(form, &QDialog::finished, this, [this, frame, opener] {
        // Read before close(), which itself changes the current window.
        const bool wasActive = area.currentSubWindow() == frame;
        frame->close();
        closedFrames.emplace_back(frame);
        if (wasActive && opener && opener->isVisible() && opener != frame) {
            area.setActiveSubWindow(opener);
        }
    });

    const QRect bounds = area.viewport()->rect();
    // Place, then offset, then show: the window does not jump before the user's eyes.
    form->Place(bounds, bounds.center());
    OffsetPosition(*form);
    frame->show();
    area.setActiveSubWindow(frame);
    form->Shown();
    return form;
}

bool Workspace::RunDialog(baseform& form, Modality modality) {
    // Blocks are counted because dialogs nest. With two that switch the toolbar off, closing the
    // inner one takes the count from 2 to 1, and the toolbar stays off until the outer one ends.
    const int block = modality == Modality::ModalWithoutToolbar ? 1 : 0;
    const auto changeBlocks = [this](int change) {
        toolbarBlocks += change;
        Q_EMIT ToolbarAvailable(toolbarBlocks == 0);
    };
    Enlist(form);
    changeBlocks(block);
    // Runs even when ShowModal throws. The form belongs to the caller and may be gone soon after,
    // so its pointer must not stay in the list.
    const auto afterwards = qScopeGuard([&] {
        std::erase(forms, &form);
        changeBlocks(-block);
    });
    return form.ShowModal();
}

void Workspace::Enlist(baseform& form) {
    forms.push_back(&form);
    // The disconnect cuts the workspace's signals to the form, not the form's own, so the finished
    // handler in Show still runs.
    connect(&form, &QDialog::finished, this, [this, &form] {
        std::erase(forms, &form);
        // A closed window lives on for a while, and its database may be gone by then.
        disconnect(&form);
    });
}

// Windows of one name share one saved position, and would hide each other.
void Workspace::OffsetPosition(baseform& form) {
    constexpr QPoint kStep(15, 21);
    constexpr int kEdge = 50;
    QWidget* frame = form.Frame();
    const auto isCovered = [&](baseform* other) {
        return other != &form && other->objectName() == form.objectName() &&
               other->Frame()->y() == frame->y();
    };
    // With one namesake at (0, 0) the new window goes to (15, 21), with a second one there to (30,
    // 42). Near an edge each coordinate returns to 0 by itself. The bound on passes ends the
    // search when every place tried is taken.
    for (size_t pass = 0; pass < forms.size() && std::ranges::any_of(forms, isCovered); ++pass) {
        const QPoint place = frame->pos() + kStep;
        frame->move(place.x() > area.width() - kEdge ? 0 : place.x(),
                    place.y() > area.height() - kEdge ? 0 : place.y());
    }
}

// A window can be closed while one of its own handlers waits for a dialog, so it is deleted only once the
// program is back in its outermost loop.
void Workspace::DeleteClosedForms() {
    if (thread()->loopLevel() == 1 && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget()) {
        closedFrames.clear();
    }
}

baseform* Workspace::ActiveForm() const {
    if (auto* dialog = qobject_cast<baseform*>(QApplication::activeModalWidget())) {
        return dialog;
    }
    const QMdiSubWindow* frame = area.currentSubWindow();
    auto* form = frame ? qobject_cast<baseform*>(frame->widget()) : nullptr;
    // A closed form can still sit in its frame until it is deleted, and must not pass for the
    // active one.
    return form && !form->IsClosed() ? form : nullptr;
}

void Workspace::BringToFront(baseform& form) {
    form.Frame()->showNormal();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form.Frame())) {
        area.setActiveSubWindow(frame);
    } else {
        form.activateWindow();
    }
}

bool Workspace::DataScreensExist() const {
    return !Forms<form_entry>().empty();
}

void Workspace::ReleaseDataEntryScreens() {
    const auto open = Forms<form_entry>();
    // Newest first, so that a window opened from another goes before it.
    std::ranges::for_each(open | std::views::reverse, &baseform::Release);
}

bool Workspace::CloseDataEntryScreens() {
    ReleaseDataEntryScreens();
    return !DataScreensExist();
}

void Workspace::ReleaseAll() {
    const auto open = Forms();
    std::ranges::for_each(open | std::views::reverse, &baseform::Release);
}

QPrinter& Workspace::Printer() {
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer;
}

void Workspace::FormClose(const QString& name, TariffKey tariff) {
    // Forms returns a copy, so a form that leaves the list on closing does not upset the loop.
    for (form_entry* form : Forms<form_entry>()) {
        if (form->objectName() == name && form->tariff == tariff) {
            form->Close();
        }
    }
}

}  // namespace zq
