#pragma once

// "Raporlar": for a span of days, the orders the representative's dealers placed, grouped by
// seller with each seller's total and count, and the articles they ordered. Modal, for one use;
// each tab keeps the rows of its last "Göster".

#include "core/gateway/memtable.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QDateEdit;
class QPushButton;
class QTabWidget;

namespace vk {
class DataGrid;
class ServerConnection;
class Session;
} // namespace vk

class Traporform : public QDialog {
    Q_OBJECT
public:
    // A connection of its own made with the session's settings, and the session's login record.
    explicit Traporform(const vk::Session& session, QWidget* owner = nullptr);
    ~Traporform() override;

    QDateEdit* tarih1;
    QDateEdit* tarih2;
    QPushButton* Button1; // "Göster"
    QTabWidget* pages;
    QWidget* tabsiparis; // "Alınan Siparişler"
    QWidget* tabstok;    // "Satılan Stoklar"
    vk::DataGrid* siparisGrid;
    vk::DataGrid* stokGrid;
    vk::MemTable siparis;
    vk::MemTable stok;

    void Button1Click();
    void SiparisRaporuAl();
    void StokRaporuAl();

private:
    const vk::Session& m_session; // its login record goes with each call
    std::shared_ptr<vk::ServerConnection> bag;
};

// A day as the server takes it: the day number counted from 30 December 1899.
double reportDayNumber(const QDate& day);
