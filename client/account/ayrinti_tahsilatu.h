#pragma once

// "Evrak Ayrıntı": the lines of one collection, opened from a statement line; a collection paid
// by card through the virtual payment terminal also gives its receipt as a PDF ("PDF Al"), saved
// in the documents folder and opened with the desktop's program for it.

#include "core/gateway/memtable.h"

#include <QDialog>

class QPushButton;

namespace vk {
class DataGrid;
class Session;
} // namespace vk

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(vk::Session& session, QWidget* parent = nullptr);
    ~Tayrinti_tahsilat() override;

    vk::MemTable TAH;
    int sirano = 0; // the card payment's number; 0 or less when there is none
    vk::DataGrid* cxGrid1DBTableView1;
    QPushButton* belgeyaz; // "PDF Al", shown only for a card payment
    QPushButton* Button2;  // "Excel Kaydet"
    QPushButton* Button1;  // "Kapat"

    // The collection's lines and its card payment's number. Without a connection (its message
    // shown) the grid stays empty and there is no payment number.
    void TahsilatAl(int idno);
    void EnIyile();
    // "PDF Al": the receipt saved and opened; a receipt that did not arrive whole or could not
    // be written opens nothing and says why.
    void belgeyazClick();

private:
    vk::Session& m_session;
};
