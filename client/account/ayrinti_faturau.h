#pragma once

// "Evrak Ayrıntısı": the lines of one invoice with its totals and its header facts, opened from
// a statement line. Made for one showing; the statement page loads it and shows it modally.

#include "core/gateway/memtable.h"

#include <QDialog>
#include <QHash>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vk {
class DataGrid;
class Session;
} // namespace vk

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(vk::Session& session, QWidget* parent = nullptr);
    ~Tayrinti_fatura() override;

    vk::MemTable fatura; // the invoice's lines; its header facts are read from the last one
    vk::MemTable alt;    // the invoice's totals, one row
    vk::DataGrid* cxGrid1DBTableView1;
    QGroupBox* toplamBox;
    QLabel* toplaml;      // "Toplam:"
    QLabel* indiriml;     // "İndirim Toplam:"
    QLabel* aratoplaml;   // "Ara Toplam:"
    QLabel* vergil;       // "Vergi:"
    QLabel* geneltoplaml; // "Genel Toplam:"
    QGroupBox* bilgiBox;  // "Evrak Bilgileri"
    QLabel* tarihl;       // "Tarih:"
    QLabel* cinsl;        // "Evrak Cinsi:"
    QLabel* temsilcil;    // "Temsilci:"
    QLabel* evraknol;     // "Evrak No:"
    QLabel* vadel;        // "Vade (Gün):"
    QPushButton* Button1; // "Kapat"
    QPushButton* Button2; // "Excel Kaydet"

    // The lines and the totals of the invoice; false when the server could not be reached
    // (the connection message was shown).
    bool FaturaSatirlariAl(int idno);
    bool FaturaAltAl(int idno);
    // The columns fitted to their content, the boxes filled, the window placed.
    void EnIyile();
    void BilgileriYaz();

private:
    void shareWidth();

    vk::Session& m_session;
    QHash<QString, int> m_fitted; // each column's width fitted to its content
};
