/*
 * Lets a date be typed or picked and announces each change once. Typing only recolours the text;
 * leaving the box, Enter or a picked day leads to Commit, which compares the date with
 * `committed`. SetDate moves `committed` along, so a date set by code is not announced.
 */
#include "ui/widgets/date_box.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QWidgetAction>

#include "framework/date_text.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/look.h"

namespace zq {

DateBox::DateBox(const QString& name, QDate date) {
    setObjectName(name);
    Made(this);
    setPlaceholderText("mm/dd/yyyy");
    // Checks the characters only, so that a half-typed date passes. For text that the validator
    // rejects Qt sends no editingFinished, and Commit would not run.
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9/]{0,10}"), this));
    setFixedWidth(fontMetrics().horizontalAdvance("mm/dd/yyyy") + 3 * fontMetrics().height());
    connect(addAction(AppIcon("calendar"), TrailingPosition), &QAction::triggered, this,
            &DateBox::ShowCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::Commit);
    connect(this, &QLineEdit::textChanged, this, [this] {
        Tint(this, QPalette::Text,
             IsReadable() ? QApplication::palette().color(QPalette::Text) : kWarningColor);
    });
    SetDate(date);
}

QDate DateBox::Date() const {
    return ParseDate(text());
}

void DateBox::SetDate(QDate date) {
    committed = date;
    setText(DateText(date));
}

void DateBox::Commit() {
    if (!IsReadable()) {
        return;
    }
    // Compared before SetDate overwrites `committed`.
    const bool changed = Date() != committed;
    SetDate(Date());
    if (changed) {
        Q_EMIT DateChanged(committed);
    }
}

void DateBox::ShowCalendar() {
    if (isReadOnly()) {
        return;
    }
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget;
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (Date().isValid()) {
        calendar->setSelectedDate(Date());
    }
    const auto pick = [this, popup](QDate day) {
        // Closing deletes the menu only later, from the event loop, so the calendar outlives the
        // signal it is sending.
        popup->close();
        setText(DateText(day));
        // setText does not send textEdited, which form_entry::MarkModifiedBy relies on to notice
        // the user's change.
        Q_EMIT textEdited(text());
        Commit();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);

    auto* holder = new QWidgetAction(popup);
    holder->setDefaultWidget(calendar);
    popup->addAction(holder);
    popup->popup(mapToGlobal(rect().bottomLeft()));
    calendar->setFocus();
}

}  // namespace zq
