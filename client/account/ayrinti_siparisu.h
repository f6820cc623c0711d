#pragma once

// The window "Sipariş Ayrıntısı": one order's lines, their totals in the "Tutar" box, and the
// order's footer (state, delivery, cargo, who placed it, the two notes and the seller's note).

#include "core/gateway/baglantiu.h"
#include "core/gateway/memtable.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vk {
class DataGrid;
class Session;
} // namespace vk

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget* owner = nullptr);
    ~Tayrinti_siparis() override;

    vk::MemTable sepet;       // the order's lines
    TSiparisDipAyrinti asagi; // the order's footer, empty until filled
    vk::DataGrid* cxGridDBTableView1;
    QLabel* _sipdurun; // "Sipariş Durumu:"
    QLabel* _teslimcinsi;
    QLabel* _kargocinsi;
    QLabel* _kargo;
    QLabel* _veren;
    QPlainTextEdit* _sizin; // "Mesajınız:"
    QPlainTextEdit* _bizim; // "Siparişi Alanın Notu:"
    QLabel* aratoplaml;     // "Toplam:"
    QLabel* indiriml;       // "İndirim Toplam:"
    QLabel* nettutarl;      // "Ara Toplam:"
    QLabel* vergil;         // "Vergi:"
    QLabel* geneltoplaml;   // "Genel Toplam:"
    QPushButton* Button1;   // "Kapat"
    QPushButton* Button2;   // "Excel Kaydet"

    // The totals of the lines into the "Tutar" box, then the footer.
    void SepetHesapla();
    // The footer texts into "Sipariş Bilgileri" and the two notes; the window's place.
    void DipBilgileriYaz();
    // Every shown column as wide as its weight's share of the grid, but not narrower than its
    // content (the grid scrolls sideways on a small screen).
    void SutunlariOranla();

private:
    QWidget* buildInfo();
    QWidget* buildTotals();
};

// SiparisSatirlariAl: the order's lines replace the table. False when the server could not be
// reached (the connection message has been shown); an error of the call reaches the caller.
bool SiparisSatirlariAl(vk::Session& session, vk::MemTable& sepet, int idno);
// SiparisDipAl: the footer texts of the order, when the server gives them. False when the server
// could not be reached (the connection message has been shown).
bool SiparisDipAl(vk::Session& session, TSiparisDipAyrinti& asagi, int idno);

// Opens the order's detail modally over owner. Nothing opens when its lines cannot be had; without
// its footer it opens with empty footer texts.
void SiparisAyrintisiAc(vk::Session& session, int idno, QWidget* owner);
