#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "framework/prompter.h"

namespace zq {

/// A text box for a path, with a button that browses for it.
class PathBox final : public QWidget {
public:
    enum class Kind { Folder, File, FileToSave };

    /// Browsing starts at the path in the box, or else where `request` says.
    PathBox(const QString& boxName, const QString& buttonName, Prompter& prompter, Kind kind,
            FileRequest request);

    [[nodiscard]] QString Path() const;
    void SetPath(const QString& path);

    QLineEdit* const box;
    QPushButton* const button;

private:
    void Browse();

    Prompter& prompter;
    Kind kind;
    FileRequest request;
};

}  // namespace zq
