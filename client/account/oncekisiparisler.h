#pragma once

// The tab "Önceki Siparişler": the dealer's past orders, loaded in the background every time the
// tab is shown; an order opens in its detail window, and the lines of all orders in theirs.

#include "core/gateway/memtable.h"

#include <QWidget>

class QAction;
class QMenu;

namespace vk {
class DataGrid;
class ListLoad;
class Session;
} // namespace vk

class PreviousOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit PreviousOrdersPage(vk::Session& session, QWidget* parent = nullptr);
    ~PreviousOrdersPage() override;

    vk::MemTable ONCEKILER;
    vk::DataGrid* cxGridDBTableView2;
    QMenu* poponceki;
    QAction* S1;                // "Siparişi İncele"
    QAction* siparisBakiyeleri; // "Sipariş Bakiyeleriniz"
    QAction* T1;                // "Tüm Siparişler"

    // The tab was shown: the list is loaded anew (not while a load runs).
    void soncekiShow();
    bool loading() const;
    // "Siparişi İncele" and a double-click: the focused order in its detail window.
    void S1Click();
    // "Tüm Siparişler": the lines of every order.
    void T1Click();

signals:
    void loadingChanged(bool loading); // the list's busy indicator follows it
    // The order lines window is wanted for the article (0: for every article).
    void orderLinesRequested(int stokno);

private:
    void loaded();
    void customerChanged();

    vk::Session& m_session;
    vk::ListLoad* m_load;
    bool m_reloadWhenDone = false;
};
