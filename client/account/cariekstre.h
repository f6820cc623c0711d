#pragma once

// The tab "Cari Ekstre": the dealer's account statement, loaded in the background every time the
// tab is shown, with the running balance and its side the program writes into every line, and
// the document behind a line ("Hareket İncele" or a double-click): an invoice or a collection.

#include "core/gateway/memtable.h"

#include <QWidget>

class QAction;
class QMenu;

namespace vk {
class DataGrid;
class ListLoad;
class Session;
} // namespace vk

class CariEkstrePage : public QWidget {
    Q_OBJECT
public:
    explicit CariEkstrePage(vk::Session& session, QWidget* parent = nullptr);
    ~CariEkstrePage() override;

    vk::MemTable EKSTRE;
    vk::DataGrid* cxGridDBTableView4;
    QMenu* PopupMenu1;
    QAction* H1; // "Hareket İncele"

    // The tab became visible: the statement loads anew (not while a load runs).
    void sccariekstreShow();
    bool loading() const;

    // The document behind the focused line, in its window; nothing without a focused line.
    void H1Click();
    void FaturaAc(int idno);
    void TahsilatAc(int idno);

signals:
    void loadingChanged(bool loading); // the tab's busy indicator follows it

private:
    void customerChanged();

    vk::Session& m_session;
    vk::ListLoad* m_load;
    bool m_reloadAfterLoad = false;
};
