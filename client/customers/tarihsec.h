#pragma once

// "Tarih Seç": the dates of a report. Two rows, each "Tarih 1:" with a date picker (the second
// row hidden when one day is asked), and "Seç", which closes with OK. Both pickers start at
// today; a picker's value is a whole day.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget* parent = nullptr);

    void setSecondDateShown(bool shown);
    QDate tarih1() const;
    QDate tarih2() const;

    QLabel* Label1;
    QLabel* Label2;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button1; // "Seç"
};
