#pragma once

// The stock list tab: the background search, the grid with its wide and narrow layouts and the
// price-information cell, and opening a row in the detail dialog. The search box is the search
// bar's; the page asks for it through its signals.

#include "core/gateway/memtable.h"
#include "core/usertype.h"

#include <QWidget>

class QAction;
class QMenu;

namespace vk {
class Basket;
class DataGrid;
class Session;
} // namespace vk

class StockListPage : public QWidget {
    Q_OBJECT
public:
    StockListPage(vk::Session& session, vk::Basket& basket, QWidget* parent = nullptr);
    ~StockListPage() override;

    vk::MemTable stok;
    vk::DataGrid* cxGrid1DBTableView1;
    QMenu* popstok;
    QAction* S2;                // "Sepete Ekle"
    QAction* siparisBakiyeleri; // "Sipariş Bakiyeleriniz"
    QAction* S3;                // "Siparişleri Göster"

    void applyUserType(const vk::UserType& type);
    // Starts a search for the text as typed (Enter or "Ara" in the search bar).
    void search(const QString& text);
    // "Temizle": the list is emptied (the search bar clears its own box).
    void SpeedButton1Click();
    void S2Click(); // double-click or "Sepete Ekle"
    void S3Click(); // "Siparişleri Göster": the focused article's order lines
    void StokKolonDuzenle();
    // Empties the list and puts the focus back in the search box (another dealer was chosen).
    void resetForNewCustomer();
    bool searching() const { return m_searching; }

signals:
    void countChanged(const QString& countCaption); // the tab's caption, "12=Stok Listesi"
    void showRequested();                           // this tab should be the current one
    void searchingChanged(bool searching);          // the search box is disabled meanwhile
    void focusSearchRequested();                    // the box gets the focus, its text selected
    void searchFinished(bool succeeded);
    void orderLinesRequested(int stokno); // the order lines window is wanted for the article
    void balancesRequested(); // "Sipariş Bakiyeleriniz": the current dealer's open balances

private:
    void StokListesiGetirDone(bool ok, vk::DataPacket packet);
    int priceInfoWidth() const;

    vk::Session& m_session;
    vk::Basket& m_basket;
    vk::UserType m_userType{3};
    bool m_searching = false;
};
