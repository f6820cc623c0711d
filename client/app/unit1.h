#pragma once

// The main window: the header with the user, dealer and representative, the banner strip, the
// search bar, the nine tabs, the stock-state legend and the scrolling text at the bottom. Its
// creation logs in, adapts the window to the user type and starts the start-up load.

#include "catalogue/linktarget.h"
#include "core/basket.h"
#include "core/session.h"
#include "core/usertype.h"

#include <QFuture>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class BasketPage;
class AnnouncementsPage;
class CariEkstrePage;
class Tbakiyesiparisler;
class PaymentPage;
class PreviousOrdersPage;
class PublishedStockPage;
class SearchBar;
class StockListPage;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QMovie;
struct BalloonCaptions;

namespace vk {
class BusyIndicator;
class CallbackChannel;
class Marquee;
class TabControl;
} // namespace vk

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // The creation sequence: the login record, the connection, the login, the start-up load.
    // False when the program ended during it.
    bool FormCreate();
    bool GirisYap();
    void applyUserType(const vk::UserType& type);
    void AnaBilgiAl();
    void BaskaCariSec(); // "Başka Cari Seç"
    void AcilisReklamGoster();
    void startStartupLoad(); // the first refresh()
    bool startupLoadRunning() const { return m_startupRunning; }

    // The header labels and the promotional loaders in their order, in the background (controls
    // change on the UI thread), then the opening adverts. A refresh asked for while one runs
    // follows it: each call gives one complete refresh, in order, never two at once.
    void refresh();
    int refreshesDone() const { return m_refreshesDone; }
    // The server's notifications: listened for from the login on, each one refreshes the window.
    void startCallbackChannel();

    // What the loaders change, on the UI thread.
    void KayanYaziYukle(const QString& text);         // the scrolling text
    void BannerREsimAl(const QByteArray& picture);    // header; empty: no banner
    void BannerREsimAlUst(const QByteArray& picture); // top strip; empty: no banner
    void BannerREsimAlAlt(const QByteArray& picture); // bottom ticker; empty: no banner
    void AcilisReklamAdetAl(int count);
    void BalonYaz(const BalloonCaptions& captions);

    // What every page shares: the login record and the connection, and the basket.
    vk::Session& session() { return m_session; }
    vk::Basket& basket() { return m_basketData; }
    StockListPage* stockListPage() const { return m_stockList; }
    BasketPage* basketPage() const { return m_basket; }
    PaymentPage* paymentPage() const { return m_payment; }
    PreviousOrdersPage* previousOrdersPage() const { return m_previousOrders; }
    // The order lines window for the article (0: every article), over this window.
    void SiparisHareketleriAc(int stokno);
    CariEkstrePage* statementPage() const { return m_statement; }
    PublishedStockPage* newListPage() const { return m_newList; }
    PublishedStockPage* campaignListPage() const { return m_campaignList; }
    AnnouncementsPage* announcementsPage() const { return m_announcements; }

    int _acilisadet = 0;

    // Header.
    QLabel* kullanicilbl;
    QLabel* cariadilbl;
    QLabel* saticilbl;
    QLabel* GifResim1;       // the header banner
    QToolButton* menuButton; // the split button of the general menu
    QMenu* genelMenu;
    QAction* M1;            // "Mail Gönder"
    QAction* N4;            // "Şifre Değiştirme İsteği"
    QAction* webSiteItem;   // the distributor's web site
    QAction* G1;            // "Çıkış"
    QAction* R1;            // "Raporlar"
    QLabel* RxGIFAnimator2; // the banner strip, no height until a banner arrives

    // Search bar.
    SearchBar* searchBar;    // the search box araedit, "Ara" and "Temizle"
    QLineEdit* araedit;      // the search bar's box
    QPushButton* musteritus; // "Başka Cari Seç"
    vk::BusyIndicator* gifstokara;
    vk::BusyIndicator* gifyeniler;
    vk::BusyIndicator* gifkampanyali;
    vk::BusyIndicator* gifduyuru;
    vk::BusyIndicator* gifonceki;
    vk::BusyIndicator* gifekstre;

    // Tabs; the first, second and last are the pages of the stock list, the basket and the
    // card payment.
    vk::TabControl* sPageControl1;
    QWidget* sstoklistesi;
    QWidget* ssepet;
    QWidget* sonceki;
    QWidget* sccariekstre;
    QWidget* syeniler;
    QWidget* skampanyali;
    QWidget* sTabSheetduyuru;
    QWidget* sTabbakiyeler;
    QWidget* ss;

    // Bottom.
    QWidget* Panel5;
    vk::Marquee* RealTimeMarquee1; // the picture ticker, hidden until a bottom banner arrives
    vk::Marquee* kayanyazi;

protected:
    void closeEvent(QCloseEvent* event) override; // FormCloseQuery
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSearchBar();
    QWidget* buildLegend();
    QWidget* buildBottom();
    void buildTabs();
    void wirePages();
    void setCountCaption(QWidget* page, const QString& caption);
    void M1Click(); // "Mail Gönder"
    void N4Click(); // "Şifre Değiştirme İsteği"
    void R1Click(); // "Raporlar"
    void G1Click();
    void webSiteClick();
    // The start-up load's steps, run one after another off the UI thread.
    QList<std::function<void()>> startupSteps();
    void startupLoadFinished();
    std::unique_ptr<vk::CallbackChannel> m_channel;
    void startRefresh();

    QFuture<void> m_refreshTask;
    int m_refreshesPending = 0;
    int m_refreshesDone = 0;
    QMovie* m_headerMovie = nullptr;
    QMovie* m_stripMovie = nullptr;
    QSize m_headerBannerSize; // the pictures' own sizes
    QSize m_stripBannerSize;
    void fitBanners();
    void followLink(LinkTarget target, const QString& text);

    vk::Session m_session;
    vk::Basket m_basketData{m_session};
    bool m_startupRunning = false;
    QWidget* m_header = nullptr;
    QLabel* m_logo = nullptr;
    bool m_compactHeader = false;
    StockListPage* m_stockList = nullptr;
    BasketPage* m_basket = nullptr;
    PaymentPage* m_payment = nullptr;
    PreviousOrdersPage* m_previousOrders = nullptr;
    CariEkstrePage* m_statement = nullptr;
    // What the distributor publishes: "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular".
    PublishedStockPage* m_newList = nullptr;
    PublishedStockPage* m_campaignList = nullptr;
    AnnouncementsPage* m_announcements = nullptr;
    void wirePublishedLists();
    // The balances window of the tab "Bakiyeler", only while the tab is shown.
    QPointer<Tbakiyesiparisler> benimbakiyesiparisler;
    void sTabbakiyelerShow();
    void sTabbakiyelerHide();
};
