/*
 * Shows a path with the desktop's separators, gives it out with forward slashes, and lets the
 * prompter's folder or file pickers fill it in.
 */
#include "ui/widgets/path_box.h"

#include <QDir>

#include "ui/widgets/controls.h"
#include "ui/widgets/layouts.h"

namespace zq {

PathBox::PathBox(const QString& boxName, const QString& buttonName, Prompter& prompter, Kind kind,
                 FileRequest request)
    : box(MakeTextBox(boxName)),
      button(MakeButton(
          buttonName, "Browse...", [this] { Browse(); }, "folder")),
      prompter(prompter),
      kind(kind),
      request(std::move(request)) {
    setLayout(Across({Grow(box), button}));
    layout()->setContentsMargins({});
    setFocusProxy(box);
}

QString PathBox::Path() const {
    return QDir::fromNativeSeparators(box->text().trimmed());
}

void PathBox::SetPath(const QString& path) {
    box->setText(QDir::toNativeSeparators(path));
}

void PathBox::Browse() {
    // Works on a copy, so that the start path of `request` counts again once the box is emptied.
    FileRequest asked = request;
    if (!Path().isEmpty()) {
        asked.start = Path();
    }
    const auto picked = kind == Kind::Folder ? prompter.PickFolder(asked)
                        : kind == Kind::File ? prompter.PickFile(asked)
                                             : prompter.PickFileToSave(asked);
    // Without a pick the box keeps its text.
    if (picked) {
        SetPath(*picked);
    }
}

}  // namespace zq
