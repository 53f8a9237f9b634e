#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

class TextSheet;

/// Shows a special notice from the program's maker.
class SWNOTICE final : public base_form {
    Q_OBJECT

public:
    /// Opens the window in place of an earlier one. A notice that cannot be read is only logged, since it
    /// must not keep the program from starting.
    static SWNOTICE* Open(Workspace& workspace, const QByteArray& notice);

    SWNOTICE(Workspace& workspace, const QByteArray& notice);

private:
    void Shown() override { btnClose->setFocus(); }
    void Print();

    TextSheet* const oTx;
    QPushButton* const btnClose = MakeCloseButton("&Close");
};

}  // namespace zq
