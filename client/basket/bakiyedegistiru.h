#pragma once

// The two small dialogs of the order balances window: "Bakiye Değiştir" asks for a line's new
// open balance, "Fiyat Değiştir" for its new price and discount, showing the net price and the
// price with the line's VAT as they are typed.

#include <QDialog>
#include <QDoubleSpinBox>
#include <QSpinBox>

class QLabel;
class QPushButton;

// The new balance: whole numbers 1 to 1000. Enter is consumed; it closes the dialog with OK only
// when the typed number is above 0 (0 typed does not close, and never becomes 1 on the way).
class BalanceSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit BalanceSpinBox(QWidget* parent = nullptr);

signals:
    void confirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// What the balance dialog shows of the line.
struct BalanceLineTexts {
    QString barkod, adi, finishkod, marka, model;
    QString alinansiparis, teslimedilen, elimizde, eskibakiye;
    bool showElimizde = true;
};

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(const BalanceLineTexts& line, QWidget* owner = nullptr);

    QLabel* barkod;
    QLabel* adi;
    QLabel* finishkod;
    QLabel* marka;
    QLabel* model;
    QLabel* alinansiparis;
    QLabel* teslimedilen;
    QLabel* elimizde;
    QLabel* eskibakiye;
    BalanceSpinBox* adet;
    QPushButton* Button1; // "Değiştir"
    QPushButton* Button2; // "Vazgeç"
};

// An amount box showing its value as ",0.00 TL", also while it is edited; limited to a range.
class AmountBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    AmountBox(double maximum, QWidget* parent = nullptr);

signals:
    void keyReleased();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    // The line's price, first discount rate and VAT rate.
    Tfiyatdegistir(double fiyat, double iskonto, double kdvOrani, QWidget* owner = nullptr);

    // After every key released in either box: the net price and the price with VAT.
    void NetFiyatHesapla();
    double fiyat() const;   // the price box's value, 0 when it cannot be read
    double iskonto() const; // the discount box's value, 0 when it cannot be read

    AmountBox* _fiyat;
    AmountBox* _iskonto;
    QLabel* LBLNET;
    QLabel* LABELKDV;
    QPushButton* Button1; // "Değiştir"
    QPushButton* Button2; // "Vazgeç"

private:
    double m_kdvOrani;
};
