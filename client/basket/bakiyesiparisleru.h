#pragma once

// "Bakiye Siparişler": the open order balances of one dealer, the footer of the focused line's
// order, the totals, and the three changes of a line (its balance cancelled, set anew, its
// price changed), each sent to the server and followed by a reload. Embedded in the tab
// "Bakiyeler", or shown modally from "Sipariş Bakiyeleriniz" and from the customer selection.

#include "basket/bakiyedegistiru.h"
#include "basket/balancerules.h"
#include "core/basket.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/memtable.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vk {
class DataGrid;
class Session;
} // namespace vk

class Tbakiyesiparisler : public QWidget {
    Q_OBJECT
public:
    // The balances of carino, as the variant shows them for the logged-in user's type. The
    // opener runs BakiyeAlalim before showing it.
    Tbakiyesiparisler(vk::Session& session, BalancesVariant variant, int carino,
                      QWidget* parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Variants 2 and 3: loaded, then shown modally over owner (variant 2 at 50 pixels from the
    // left, as wide as the screen less 100 and as high as it less 150; variant 3 maximised).
    // Returns the dialog's result; an error of the load reaches the caller before anything is
    // shown.
    static int BakiyeFormuAc(vk::Session& session, BalancesVariant variant, int carino,
                             QWidget* owner);

    // The balances and their totals for the dealer, replacing the table. Errors reach the
    // caller (the general error display of the user action).
    void BakiyeAlalim();
    BasketTotals BakiyeToplamHesapla();
    void BakiyeKolonGenislikAyarla();

    // The three changes of the focused line; nothing without one.
    void B1Click();      // "Bakiyeyi Sil"
    void B2Click();      // "Bakiye Değiştir"
    void F1Click();      // "Fiyat Değiştir"
    void Button2Click(); // "Excel Kaydet"

    // What the balance dialog shows of a line of the table.
    BalanceLineTexts balanceLineTexts(int row) const;

    const TSonucBilgisi& bilgi() const { return *m_bilgi; }
    const TSiparisDipAyrinti& asagi() const { return m_asagi; }

    vk::MemTable bakiyesepet;
    vk::DataGrid* cxGrid2;
    QLabel* _sipdurun;
    QLabel* _teslimcinsi;
    QLabel* _kargocinsi;
    QLabel* _kargo;
    QLabel* _veren;
    QPlainTextEdit* _sizin;
    QPlainTextEdit* _bizim;
    QLabel* toplaml;
    QLabel* indiriml;
    QLabel* aratoplaml;
    QLabel* vergil;
    QLabel* geneltoplaml;
    QPushButton* Button1; // "Kapat"
    QPushButton* Button2; // "Excel Kaydet"
    QMenu* popup;
    QAction* B1; // "Bakiyeyi Sil"
    QAction* B2; // "Bakiye Değiştir"
    QAction* F1; // "Fiyat Değiştir"

signals:
    void closeRequested(); // "Kapat"

private:
    void focusedLineChanged(int row);
    void BakiyeDipAl(int idno);
    void BakiyeDipYaz();
    std::unique_ptr<TSonucBilgisi> recordCopy() const;
    QWidget* buildLegend();
    QWidget* buildBottom();

    vk::Session& m_session;
    BalancesVariant m_variant;
    std::unique_ptr<TSonucBilgisi> m_bilgi;
    TSiparisDipAyrinti m_asagi;
};
