#pragma once

#include <QToolBar>

#include <functional>
#include <vector>

namespace zq {

class TextSheet;

/// The button bar of a sheet: shows the formatting at the caret and changes that of the selection.
/// It is disabled while the sheet is read-only.
class FormatBar : public QToolBar {
    Q_OBJECT

public:
    explicit FormatBar(TextSheet& sheet, QWidget* parent = nullptr);

private:
    void AddFontBoxes();
    void AddStyles();
    void AddColors();
    void AddAlignments();
    void AddLists();
    void AddToggle(const QString& name, const QString& icon, const QString& tip,
                   const std::function<bool()>& isOn, const std::function<void(bool)>& set);
    void Follow();

    TextSheet& sheet;
    std::vector<std::function<void()>> followers;  ///< Each brings one control into line with the caret.
};

}  // namespace zq
