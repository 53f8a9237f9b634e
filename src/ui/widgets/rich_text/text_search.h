#pragma once

#include <QDialog>
#include <QTextCursor>

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace zq {

class Prompter;
class TextSheet;

/// What the two search forms share. They are modeless, and go when they are closed or their sheet does.
class TextSearchForm : public QDialog {
    Q_OBJECT

protected:
    TextSearchForm(TextSheet& sheet, Prompter& prompter, const QString& title, const QString& findLabel);

    /// A button that runs its work as a command of the window that holds the text.
    QPushButton* AddButton(const char* name, const QString& caption, std::function<void()> onClick);
    /// The first match at or after a position; a null cursor when there is none.
    [[nodiscard]] QTextCursor MatchFrom(int position) const;
    /// Selects that match in the sheet, or tells the user `notFound`.
    bool SelectMatchFrom(int position, const QString& notFound);

    TextSheet& sheet;
    Prompter& prompter;
    QFormLayout* fields;
    QLineEdit* txtFind;
    QCheckBox* chkIgnoreCase;
    int nCurPos = 0;  ///< Where the next search starts.

private:
    QBoxLayout* buttons;
};

/// "Text Search"
class txtextsrch : public TextSearchForm {
    Q_OBJECT

public:
    txtextsrch(TextSheet& sheet, Prompter& prompter);

private:
    void Search();

    QPushButton* btnSearch;
};

/// "Text Search & Replace"
class txtextsrchreplace : public TextSearchForm {
    Q_OBJECT

public:
    txtextsrchreplace(TextSheet& sheet, Prompter& prompter);

private:
    void FindNext(const QString& notFound);
    void Replace();
    void ReplaceAll();
    void OfferReplacing(bool offered);
    [[nodiscard]] QString Replacement() const;

    QLineEdit* txtReplace;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
};

/// Each opens its form over a sheet, in place of any earlier form of its kind.
void DoSearch(TextSheet& sheet, Prompter& prompter);
void DoSearchReplace(TextSheet& sheet, Prompter& prompter);

}  // namespace zq
