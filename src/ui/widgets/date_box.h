#pragma once

#include <QDate>
#include <QLineEdit>

namespace zq {

/// A date typed as month/day/year or picked from a calendar. It may be empty.
class DateBox final : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBox(const QString& name, QDate date = {});

    /// No date when the box is empty or unreadable.
    [[nodiscard]] QDate Date() const;
    void SetDate(QDate date);
    /// False while the box holds something that is no date. Ask before taking "no date" for the user's wish.
    [[nodiscard]] bool IsReadable() const { return text().isEmpty() || Date().isValid(); }

Q_SIGNALS:
    /// The user has picked a day, or has typed another and left the box or pressed Enter.
    void DateChanged(QDate date);

private:
    void ShowCalendar();
    void Commit();

    QDate committed;
};

}  // namespace zq
