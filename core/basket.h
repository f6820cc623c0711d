#pragma once

// The server's basket of the current dealer as the program keeps it: the table sepet, its totals
// over the selected lines, and every change of it (adding, changing, selecting, deleting lines,
// sending them as an order), each followed by the reload the server's answer calls for.

#include "core/gateway/memtable.h"

#include <QObject>
#include <QString>

#include <functional>

class TSonucBilgisi;

namespace vk {
class Session;
}

// The totals of lines: every running sum rounded after each addition.
struct BasketTotals {
    double toplam = 0;        // T, the sum of TUTAR
    double indirim = 0;       // I, the sum of INDIRIMTUTAR
    double araToplam = 0;     // N = T − I
    double vergi = 0;         // V, the sum of VERGITUTARI
    double genelToplam = 0;   // G = N + V
    bool showIndirim = false; // the row shows only above 1
    bool showVergi = false;
};
// The sums of the counted lines' TUTAR, INDIRIMTUTAR and VERGITUTARI (an empty cell or a missing
// column counts as 0), then N and G: the one rule of the basket's totals and of an order's.
BasketTotals linesTotals(const vk::MemTable& lines,
                         const std::function<bool(int row)>& counted = nullptr);
// SepetToplamHesapla: the totals of the basket lines whose SEC is 1.
BasketTotals SepetToplamHesapla(const vk::MemTable& sepet);
// BakiyeToplamHesapla: the same sums over every line of the open order balances, each line with
// its own VAT (VERGITUTARI), as the basket and the order detail sum them.
BasketTotals BakiyeToplamHesapla(const vk::MemTable& bakiyesepet);

// SeciliSatirVarmi: the table is open and a line's SEC is 1.
bool SeciliSatirVarmi(const vk::MemTable& sepet);

namespace vk {

// The arguments of SepetEkle2 after the login record's copy, from the current row of a stock
// list (stok, YENILER or kampstok): the price and the rates are always the row's.
struct AddLineArgs {
    int carino = 0;
    int stokno = 0;
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double kdv = 0; // the row's VAT read as a whole number
    double fiyat = 0;
    double ind1 = 0;
    int verenid = 0;
    int k = 0;
    double ind2 = 0, ind3 = 0, ind4 = 0;
};
AddLineArgs addLineArgs(const MemTable& source, const TSonucBilgisi& sbilgi, double quantity);

// The arguments of SepetGuncelle2 after the record's copy, from the basket line that is the
// current row of sepet: the unit price is the one shown in the dialog, the rates the line's.
struct ChangeLineArgs {
    int carino = 0;
    int stokno = 0; // always 0: the server finds the line by its number
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double kdv = 0;
    double fiyat = 0;
    double ind1 = 0;
    int verenid = 0;
    int sepetsirano = 0;
    double ind2 = 0, ind3 = 0, ind4 = 0;
};
ChangeLineArgs changeLineArgs(const MemTable& sepet, const TSonucBilgisi& sbilgi, int lineNo,
                              double quantity, double unitPrice);

class Basket : public QObject {
    Q_OBJECT
public:
    explicit Basket(Session& session);
    ~Basket() override;

    Session& session() { return m_session; }
    MemTable& sepet() { return m_sepet; }
    const MemTable& sepet() const { return m_sepet; }
    bool loaded() const { return m_sepet.active(); }
    BasketTotals totals() const { return SepetToplamHesapla(m_sepet); }

    // SepetiYenile: the current dealer's basket replaces the table (on a clone of the main
    // connection, with the connection message). False when the server could not be reached:
    // the table stays as it was. An error of the call reaches the caller.
    bool reload();
    // The SIRANO of the article's line in the basket (loaded first if it is not), the line made
    // current; 0 when the basket has no line of it.
    int lineOfArticle(int stokno);
    // SepetSecimYaz: one line's selection stored on the server; false when it was not stored.
    bool setSelection(int sirano, int sec);
    // SepeteStokEkle: quantity pieces of the source table's current row; reloads when the server
    // answers 1, the only answer that is a success.
    bool add(const MemTable& source, double quantity);
    // SepetSatiriGuncelle: the line's quantity and unit price; reloads on success.
    bool update(int sirano, double quantity, double unitPrice);
    // SepetSatirSil with the line's note; true when the call was made (the caller reloads).
    bool deleteLine(int sirano, const QString& note);
    // SepetHepsiniSil; true when the call was made (the caller reloads).
    bool clear();
    // SiparisKaydet: the server makes the order of the selected lines; its answer.
    bool submitOrder(int teslim, int kargoTuru, const QString& aciklama, int kargoFirma);

signals:
    // The table was filled again (rows, count and totals may all be new).
    void changed();

private:
    void customerChanged();

    Session& m_session;
    MemTable m_sepet;
};

} // namespace vk
