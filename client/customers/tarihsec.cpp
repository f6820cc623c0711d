/*
 * Builds the "Tarih Seç" dialog: two labelled date pickers that start at today and show
 * dd.MM.yyyy, and a default "Seç" button that accepts. Callers hide the second row with
 * setSecondDateShown for one-day reports, run the dialog, and read tarih1 and tarih2.
 */
#include "customers/tarihsec.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

Ttarihsec::Ttarihsec(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tarih Seç"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Each picker is made the same way, with a calendar popup and room for the full date.
    auto picker = [this] {
        auto* p = new QDateEdit(QDate::currentDate(), this);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setMinimumWidth(150);
        return p;
    };
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    DateTimePicker1 = picker();
    DateTimePicker2 = picker();
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setDefault(true);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(Button1, 2, 1, Qt::AlignRight);
    // The window is held at the layout's size hint, so the user cannot resize it and it fits the
    // rows that are shown.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// Only the visibility changes: tarih2 still returns the hidden picker's date.
void Ttarihsec::setSecondDateShown(bool shown) {
    Label2->setVisible(shown);
    DateTimePicker2->setVisible(shown);
}

QDate Ttarihsec::tarih1() const {
    return DateTimePicker1->date();
}

QDate Ttarihsec::tarih2() const {
    return DateTimePicker2->date();
}
