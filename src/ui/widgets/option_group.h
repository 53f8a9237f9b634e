#pragma once

#include <QButtonGroup>
#include <QWidget>

namespace zq {

/// Radio buttons numbered from 1, named "Option1" and so on. The first is chosen at the start.
class OptionGroup final : public QWidget {
    Q_OBJECT

public:
    OptionGroup(const QString& name, const QStringList& captions, Qt::Orientation orientation = Qt::Vertical);

    /// 0 when none is chosen.
    [[nodiscard]] int Value() const { return std::max(options.checkedId(), 0); }
    void SetValue(int number);
    [[nodiscard]] QAbstractButton* Option(int number) const { return options.button(number); }

Q_SIGNALS:
    /// By the user or by code.
    void Changed(int number);

private:
    QButtonGroup options;
};

}  // namespace zq
