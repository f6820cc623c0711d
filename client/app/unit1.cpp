/*
 * Builds the dealer client's main window: header, top banner strip, search bar, tabs of pages,
 * stock-state legend and bottom marquees. It then wires the pages' signals to the tabs, busy
 * indicators and dialogs. FormCreate must run after construction. It fills the login record's
 * workstation fields, points the session's connection at the deployment's server, runs the login,
 * and starts the background refresh and the callback channel. A refresh runs a list of steps on a
 * worker thread, each on its own connection clone, and posts every result back to the window
 * through queued calls. Refreshes asked for while one is running are counted and then run one
 * after another.
 */
#include "app/unit1.h"

#include "account/cariekstre.h"
#include "account/oncekisiparisler.h"
#include "account/tumsiparislerU.h"
#include "basket/bakiyesiparisleru.h"
#include "basket/basketpage.h"
#include "basket/sanalpos.h"
#include "catalogue/acilisreklamu.h"
#include "catalogue/linktarget.h"
#include "catalogue/promotionrules.h"
#include "catalogue/publishedlists.h"
#include "catalogue/searchbar.h"
#include "catalogue/stocklist.h"
#include "common/countcaption.h"
#include "common/deployment.h"
#include "common/programend.h"
#include "core/callbackchannel.h"
#include "core/dialogs.h"
#include "core/useraction.h"
#include "core/workstation.h"
#include "customers/seccari.h"
#include "login/girisformu.h"
#include "messaging/kullanicikayitu.h"
#include "messaging/mailformu.h"
#include "reports/raporformu.h"
#include "widgets/appicons.h"
#include "widgets/busyindicator.h"
#include "widgets/elidedlabel.h"
#include "widgets/externalopen.h"
#include "widgets/marquee.h"
#include "widgets/tabcontrol.h"
#include "widgets/task.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Returns a font sized in pixels rather than points, its families tried in the order given.
QFont pixelFont(const QStringList& families, int pixels, bool bold = false) {
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The header's height in pixels, normal and compact. fitBanners takes 12 from it for the header
// row's top and bottom margins of 6 each.
constexpr int kHeaderHeight = 100;
constexpr int kCompactHeaderHeight = 72;
// A window shorter than this many pixels uses the compact header; see resizeEvent.
constexpr int kCompactBelowHeight = 800;

// Returns a grey bold label for the captions on the left of the header's name rows.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #8A96A0; font-weight: bold;"));
    return l;
}

} // namespace

// The order of steps matters: buildSearchBar creates searchBar and araedit, and buildTabs creates
// the pages. wirePages connects all of them, and FormCreate later uses webSiteItem and R1 from
// buildHeader.
TForm1::TForm1() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    RxGIFAnimator2 = new QLabel(central);
    RxGIFAnimator2->setAlignment(Qt::AlignCenter);
    // The strip takes no room until a picture arrives; BannerREsimAlUst and fitBanners then give
    // it the picture's height.
    RxGIFAnimator2->setFixedHeight(0);
    // A strip wider than the screen is cut at both sides, never widens the window.
    RxGIFAnimator2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(RxGIFAnimator2);

    layout->addWidget(buildSearchBar());
    buildTabs();
    layout->addWidget(sPageControl1, 1);
    layout->addWidget(buildLegend());
    layout->addWidget(buildBottom());
    setCentralWidget(central);

    // This starting size applies until main fills the screen and maximizes the window.
    resize(1280, 800);

    wirePages();
    araedit->setFocus();
}

// The pages hold on to the session and the basket: they go first.
TForm1::~TForm1() {
    m_channel.reset(); // no notification comes to a window being taken apart
    // A running refresh posts to this window: it ends before the window goes.
    m_refreshTask.waitForFinished();
    // takeCentralWidget hands the widget tree back to the caller, so deleting it here destroys
    // every page inside the destructor body, before any member of the window is destroyed.
    delete takeCentralWidget();
}

// The pages speak only through their signals; here they meet the search bar, the tabs and the
// busy indicators.
void TForm1::wirePages() {
    // The search runs inside vk::runUserAction, like every step the user starts from these
    // connections.
    connect(searchBar, &SearchBar::searchRequested, m_stockList,
            [this](const QString& text) { vk::runUserAction([&] { m_stockList->search(text); }); });
    connect(searchBar, &SearchBar::clearRequested, m_stockList, &StockListPage::SpeedButton1Click);
    // While the stock list is searching, the search bar knows about it and gifstokara turns.
    connect(m_stockList, &StockListPage::searchingChanged, this, [this](bool searching) {
        searchBar->setSearching(searching);
        if (searching)
            gifstokara->start();
        else
            gifstokara->stop();
    });
    connect(m_stockList, &StockListPage::focusSearchRequested, searchBar,
            &SearchBar::selectAndFocus);
    // Both the stock list's request and the payment page's request bring the stock list tab to the
    // front.
    connect(m_stockList, &StockListPage::showRequested, this,
            [this] { sPageControl1->setCurrentPage(sstoklistesi); });
    connect(m_stockList, &StockListPage::countChanged, this,
            [this](const QString& c) { setCountCaption(sstoklistesi, c); });

    connect(m_basket, &BasketPage::countChanged, this,
            [this](const QString& c) { setCountCaption(ssepet, c); });
    connect(m_basket, &BasketPage::focusSearchRequested, searchBar,
            &SearchBar::selectAndFocusIfIdle);

    connect(m_payment, &PaymentPage::stockListRequested, this,
            [this] { sPageControl1->setCurrentPage(sstoklistesi); });

    // Previous orders: the busy indicator, and the order lines of one article or of all.
    connect(m_previousOrders, &PreviousOrdersPage::loadingChanged, this, [this](bool loading) {
        if (loading)
            gifonceki->start();
        else
            gifonceki->stop();
    });
    // Both the previous-orders page and the stock list open the order-lines window through the
    // same member, which passes on the article number they give.
    connect(m_previousOrders, &PreviousOrdersPage::orderLinesRequested, this,
            &TForm1::SiparisHareketleriAc);
    connect(m_stockList, &StockListPage::orderLinesRequested, this, &TForm1::SiparisHareketleriAc);
    // Several tabShown connections are made, and each one acts only when its own page is the one
    // being shown.
    connect(sPageControl1, &vk::TabControl::tabShown, this, [this](int index) {
        vk::runUserAction([&] {
            if (sPageControl1->page(index) == sonceki)
                m_previousOrders->soncekiShow();
        });
    });

    connect(sPageControl1, &vk::TabControl::tabShown, this, [this](int index) {
        vk::runUserAction([&] {
            if (sPageControl1->page(index) == ssepet)
                m_basket->ssepetShow();
            else if (sPageControl1->page(index) == ss)
                m_payment->ssShow();
        });
    });
    // The account statement loads whenever its tab is shown; gifekstre turns meanwhile.
    connect(sPageControl1, &vk::TabControl::tabShown, this, [this](int index) {
        if (sPageControl1->page(index) == sccariekstre)
            vk::runUserAction([&] { m_statement->sccariekstreShow(); });
    });
    connect(m_statement, &CariEkstrePage::loadingChanged, this, [this](bool loading) {
        if (loading)
            gifekstre->start();
        else
            gifekstre->stop();
    });

    // Another dealer: the header names it (the basket and the stock list follow on their own).
    connect(&m_session, &vk::Session::customerChanged, this, &TForm1::AnaBilgiAl);
    // The button is clickable only for user types that choose a customer; applyUserType sets its
    // visibility.
    connect(musteritus, &QPushButton::clicked, this, vk::userAction([this] { BaskaCariSec(); }));

    // The order balances: built anew at every showing of their tab, dropped when it is hidden;
    // "Sipariş Bakiyeleriniz" opens them modally for the current dealer.
    connect(sPageControl1, &vk::TabControl::tabShown, this, [this](int index) {
        if (sPageControl1->page(index) == sTabbakiyeler)
            sTabbakiyelerShow();
    });
    connect(sPageControl1, &vk::TabControl::tabHidden, this, [this](int index) {
        if (sPageControl1->page(index) == sTabbakiyeler)
            sTabbakiyelerHide();
    });
    // One callable serves both signals. It reads m_session.carino() each time it fires, so it
    // always opens the dealer who is current at that moment.
    auto openBalances = vk::userAction([this] {
        Tbakiyesiparisler::BakiyeFormuAc(m_session, BalancesVariant::FromOrders, m_session.carino(),
                                         this);
    });
    connect(m_stockList, &StockListPage::balancesRequested, this, openBalances);
    connect(m_previousOrders->siparisBakiyeleri, &QAction::triggered, this, openBalances);
    wirePublishedLists();
}

// The published lists load whenever their tab is shown, each with its busy indicator; an
// announcement's link shows a tab or runs a search of its text.
void TForm1::wirePublishedLists() {
    connect(sPageControl1, &vk::TabControl::tabShown, this, [this](int index) {
        // The page is looked up before the action runs, so the three comparisons use the page for
        // the index that was shown.
        QWidget* page = sPageControl1->page(index);
        vk::runUserAction([&] {
            if (page == syeniler)
                m_newList->load();
            else if (page == skampanyali)
                m_campaignList->load();
            else if (page == sTabSheetduyuru)
                m_announcements->load();
        });
    });
    // turns builds one start/stop slot per indicator. Each connection uses its indicator as
    // context, so the connection ends when the indicator is destroyed.
    auto turns = [](vk::BusyIndicator* indicator) {
        return [indicator](bool loading) {
            if (loading)
                indicator->start();
            else
                indicator->stop();
        };
    };
    connect(m_newList, &PublishedStockPage::loadingChanged, gifyeniler, turns(gifyeniler));
    connect(m_campaignList, &PublishedStockPage::loadingChanged, gifkampanyali,
            turns(gifkampanyali));
    connect(m_announcements, &AnnouncementsPage::loadingChanged, gifduyuru, turns(gifduyuru));
    connect(m_newList, &PublishedStockPage::countChanged, this,
            [this](const QString& c) { setCountCaption(syeniler, c); });
    connect(m_campaignList, &PublishedStockPage::countChanged, this,
            [this](const QString& c) { setCountCaption(skampanyali, c); });
    connect(m_announcements, &AnnouncementsPage::linkFollowed, this,
            [this](LinkTarget target, const QString& text) {
                vk::runUserAction([&] { followLink(target, text); });
            });
}

void TForm1::sTabbakiyelerShow() {
    // Any earlier balances widget is deleted first, so each showing of the tab starts from a fresh
    // widget.
    sTabbakiyelerHide();
    // The tab gets its filling layout only at its first showing; later showings reuse it.
    if (!sTabbakiyeler->layout()) {
        auto* fill = new QVBoxLayout(sTabbakiyeler);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    // The widget is a child of the tab and is added to the layout before its data is requested.
    benimbakiyesiparisler =
        new Tbakiyesiparisler(m_session, BalancesVariant::Tab, m_session.carino(), sTabbakiyeler);
    sTabbakiyeler->layout()->addWidget(benimbakiyesiparisler);
    // BakiyeAlalim runs under vk::runUserAction; show comes after it whether it succeeded or not.
    vk::runUserAction([this] { benimbakiyesiparisler->BakiyeAlalim(); });
    benimbakiyesiparisler->show();
}

void TForm1::sTabbakiyelerHide() {
    // Deleting a null pointer does nothing, so this also works before the first showing and after
    // an earlier hide.
    delete benimbakiyesiparisler;
    benimbakiyesiparisler = nullptr;
}

void TForm1::SiparisHareketleriAc(int stokno) {
    // The :: prefix calls the free function from tumsiparislerU.h, not this member of the same
    // name.
    vk::runUserAction([&] { ::SiparisHareketleriAc(m_session, stokno, this); });
}

void TForm1::setCountCaption(QWidget* page, const QString& caption) {
    // The page is turned into its current tab index, so the caption lands on the right tab even
    // with tabs hidden or reordered.
    sPageControl1->setTabCaption(sPageControl1->indexOf(page), caption);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // On a short screen (768 pixels and less) the header gives its room to the lists.
    const bool compact = height() < kCompactBelowHeight;
    // Header height and logo change only when the window crosses the threshold. A height of 799
    // gives a 72-pixel header and a 200×56 logo; 800 and above give 100 pixels and 250×80.
    if (compact != m_compactHeader) {
        m_compactHeader = compact;
        m_header->setFixedHeight(compact ? kCompactHeaderHeight : kHeaderHeight);
        m_logo->setPixmap(vk::logoPixmap(compact ? QSize(200, 56) : QSize(250, 80)));
    }
    // The banners are fitted on every resize, since the strip depends on the window's width.
    fitBanners();
}

// The header banner as wide as its picture scaled to the header's height; the top strip as high
// as its picture, scaled down on a window narrower than the picture rather than cut at the sides.
void TForm1::fitBanners() {
    if (m_headerMovie) {
        QSize size = m_headerBannerSize;
        // A 300×120 header picture with the normal room of 88 pixels is scaled to 220×88. With the
        // compact room of 60 pixels it becomes 150×60; smaller pictures keep their own size.
        const int room = (m_compactHeader ? kCompactHeaderHeight : kHeaderHeight) - 12;
        if (size.height() > room)
            size = size.scaled(size.width(), room, Qt::KeepAspectRatio);
        // The movie's scaled size is set only when it differs, so a resize that keeps the size
        // leaves the running movie alone.
        if (m_headerMovie->scaledSize() != size)
            m_headerMovie->setScaledSize(size);
        GifResim1->setFixedSize(size);
    }
    if (m_stripMovie) {
        QSize size = m_stripBannerSize;
        // A 1600×100 strip in a 1280-pixel-wide window becomes 1280×80. The check on width() > 0
        // skips scaling while the window has no width yet.
        if (width() > 0 && size.width() > width())
            size = size.scaled(width(), size.height(), Qt::KeepAspectRatio);
        if (m_stripMovie->scaledSize() != size)
            m_stripMovie->setScaledSize(size);
        // The strip's height always follows the scaled picture, so the strip never holds blank
        // rows above or below it.
        RxGIFAnimator2->setFixedHeight(size.height());
    }
}

QWidget* TForm1::buildHeader() {
    auto* header = new QWidget(this);
    m_header = header;
    header->setObjectName(QStringLiteral("header"));
    // The header starts at the normal height; resizeEvent switches it between the two heights.
    header->setFixedHeight(kHeaderHeight);
    header->setStyleSheet(QStringLiteral(
        "#header { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
        " stop:1 #EEF2F4); border-bottom: 1px solid #CBD3D8; }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(18);

    m_logo = new QLabel(header);
    m_logo->setPixmap(vk::logoPixmap(QSize(250, 80)));
    row->addWidget(m_logo);

    auto* labels = new QGridLayout;
    labels->setHorizontalSpacing(6);
    labels->setVerticalSpacing(4);
    // Long names and addresses are cut, never widen the window; the tooltip shows them whole.
    kullanicilbl = new vk::ElidedLabel(header);
    cariadilbl = new vk::ElidedLabel(header);
    saticilbl = new vk::ElidedLabel(header);
    const QString names[] = {QStringLiteral("Kullanıcı: "), QStringLiteral("Firma: "),
                             QStringLiteral("Temsilci: ")};
    QLabel* values[] = {kullanicilbl, cariadilbl, saticilbl};
    // Each of the three rows gets a right-aligned caption in column 0 and a selectable value in
    // column 1.
    for (int i = 0; i < 3; ++i) {
        labels->addWidget(caption(names[i], header), i, 0, Qt::AlignRight);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values[i]->setStyleSheet(QStringLiteral("color: #3C4650; font-weight: bold;"));
        labels->addWidget(values[i], i, 1);
    }
    // Only the value column stretches, so the captions keep their width.
    labels->setColumnStretch(1, 1);
    row->addLayout(labels, 1);

    GifResim1 = new QLabel(header);
    GifResim1->setAlignment(Qt::AlignCenter);
    row->addWidget(GifResim1);

    genelMenu = new QMenu(this);
    M1 = genelMenu->addAction(vk::appIcon(vk::AppIcon::Mail), QStringLiteral("Mail Gönder"));
    genelMenu->addSeparator();
    N4 = genelMenu->addAction(vk::appIcon(vk::AppIcon::Key),
                              QStringLiteral("Şifre Değiştirme İsteği"));
    genelMenu->addSeparator();
    // The web site entry gets its text, the site's address, in FormCreate from the deployment.
    webSiteItem = genelMenu->addAction(vk::appIcon(vk::AppIcon::Web), QString());
    genelMenu->addSeparator();
    G1 = genelMenu->addAction(vk::appIcon(vk::AppIcon::Exit), QStringLiteral("Çıkış"));
    genelMenu->addSeparator();
    R1 = genelMenu->addAction(vk::appIcon(vk::AppIcon::Reports), QStringLiteral("Raporlar"));
    // "Raporlar" stays hidden until applyUserType shows it for types that see reports.
    R1->setVisible(false);
    connect(R1, &QAction::triggered, this, vk::userAction([this] { R1Click(); }));
    connect(M1, &QAction::triggered, this, vk::userAction([this] { M1Click(); }));
    connect(N4, &QAction::triggered, this, vk::userAction([this] { N4Click(); }));
    // Exit and the web site are connected directly, not through vk::userAction like the other
    // entries.
    connect(G1, &QAction::triggered, this, &TForm1::G1Click);
    connect(webSiteItem, &QAction::triggered, this, &TForm1::webSiteClick);

    menuButton = new QToolButton(header);
    menuButton->setIcon(vk::appIcon(vk::AppIcon::Menu));
    menuButton->setIconSize(QSize(40, 40));
    menuButton->setMenu(genelMenu);
    // InstantPopup opens the menu on a plain click, and the style sheet hides the drop-down arrow.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    menuButton->setToolTip(QStringLiteral("Menü"));
    menuButton->setAccessibleName(QStringLiteral("Menü"));
    row->addWidget(menuButton);
    return header;
}

QWidget* TForm1::buildSearchBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("searchBar"));
    bar->setStyleSheet(
        QStringLiteral("#searchBar { background: #F7F9FA; border-bottom: 1px solid #DCE2E6; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);

    auto* icon = new QLabel(bar);
    icon->setPixmap(vk::appIcon(vk::AppIcon::Search).pixmap(28, 28));
    row->addWidget(icon);
    searchBar = new SearchBar(bar);
    // araedit is the search bar's own edit; the window uses it for focus and for searches started
    // by links.
    araedit = searchBar->araedit;
    row->addWidget(searchBar);

    musteritus =
        new QPushButton(vk::appIcon(vk::AppIcon::Customer), QStringLiteral("Başka Cari Seç"), bar);
    // Hidden until applyUserType shows it for user types that choose a customer.
    musteritus->setVisible(false);
    row->addWidget(musteritus);

    gifstokara = new vk::BusyIndicator(bar);
    gifyeniler = new vk::BusyIndicator(bar);
    gifkampanyali = new vk::BusyIndicator(bar);
    gifduyuru = new vk::BusyIndicator(bar);
    gifonceki = new vk::BusyIndicator(bar);
    gifekstre = new vk::BusyIndicator(bar);
    // The six busy indicators sit side by side after the customer button, each started and stopped
    // by its own page's signal.
    for (vk::BusyIndicator* b :
         {gifstokara, gifyeniler, gifkampanyali, gifduyuru, gifonceki, gifekstre})
        row->addWidget(b);
    row->addStretch();
    return bar;
}

void TForm1::buildTabs() {
    sPageControl1 = new vk::TabControl(this);
    struct Page {
        QWidget** member;
        const char* name;
        vk::AppIcon icon;
        QString caption;
    };
    // The table's order is the tabs' order, and index 0, the stock list, is the first tab shown.
    const Page pages[] = {
        {&sstoklistesi, "sstoklistesi", vk::AppIcon::StockList, QStringLiteral("Stok Listesi")},
        {&ssepet, "ssepet", vk::AppIcon::Basket, QStringLiteral("Sepet")},
        {&sonceki, "sonceki", vk::AppIcon::PreviousOrders, QStringLiteral("Önceki Siparişler")},
        {&sccariekstre, "sccariekstre", vk::AppIcon::Statement, QStringLiteral("Cari Ekstre")},
        {&syeniler, "syeniler", vk::AppIcon::NewStock, QStringLiteral("Yeni Stoklar")},
        {&skampanyali, "skampanyali", vk::AppIcon::Campaign, QStringLiteral("Kampanyalı Stoklar")},
        {&sTabSheetduyuru, "sTabSheetduyuru", vk::AppIcon::Announcements,
         QStringLiteral("Duyurular")},
        {&sTabbakiyeler, "sTabbakiyeler", vk::AppIcon::Balances, QStringLiteral("Bakiyeler")},
        {&ss, "ss", vk::AppIcon::VirtualPos, QStringLiteral("Sanal Pos")},
    };
    for (const Page& p : pages) {
        // The member's address picks the page class. Only sTabbakiyeler falls through to a plain
        // QWidget, which sTabbakiyelerShow fills each time the tab is shown.
        if (p.member == &sstoklistesi)
            *p.member = m_stockList = new StockListPage(m_session, m_basketData);
        else if (p.member == &ssepet)
            *p.member = m_basket = new BasketPage(m_session, m_basketData);
        else if (p.member == &ss)
            *p.member = m_payment = new PaymentPage(m_session);
        else if (p.member == &sonceki)
            *p.member = m_previousOrders = new PreviousOrdersPage(m_session);
        else if (p.member == &sccariekstre)
            *p.member = m_statement = new CariEkstrePage(m_session);
        else if (p.member == &syeniler)
            *p.member = m_newList =
                new PublishedStockPage(PublishedStockPage::Kind::New, m_session, m_basketData);
        else if (p.member == &skampanyali)
            *p.member = m_campaignList =
                new PublishedStockPage(PublishedStockPage::Kind::Campaign, m_session, m_basketData);
        else if (p.member == &sTabSheetduyuru)
            *p.member = m_announcements = new AnnouncementsPage(m_session);
        else
            *p.member = new QWidget;
        (*p.member)->setObjectName(QString::fromLatin1(p.name));
        sPageControl1->addTab(*p.member, vk::appIcon(p.icon), p.caption);
    }
    sPageControl1->setCurrentIndex(0);
}

QWidget* TForm1::buildLegend() {
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setStyleSheet(
        QStringLiteral("#legend { background: #F7F9FA; border-top: 1px solid #DCE2E6; }"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(12, 3, 12, 3);
    row->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Durum Açıklaması:"), legend);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #3C4650;"));
    row->addWidget(title);
    // Codes are given as stockStateIcon takes them, in the order the legend lists them rather than
    // in number order.
    const std::pair<int, QString> states[] = {
        {1, QStringLiteral("Stok mevcut")},
        {6, QStringLiteral("Az var")},
        {2, QStringLiteral("Telefon Açınız")},
        {3, QStringLiteral("Yolda")},
        {5, QStringLiteral("Tedarik Sürecinde")},
        {4, QStringLiteral("Özel Sipariş")},
        {0, QStringLiteral("Yok")},
    };
    for (const auto& [code, name] : states) {
        auto* icon = new QLabel(legend);
        icon->setPixmap(vk::stockStateIcon(code).pixmap(20, 20));
        row->addSpacing(10);
        row->addWidget(icon);
        row->addWidget(new QLabel(name, legend));
    }
    row->addStretch();
    return legend;
}

QWidget* TForm1::buildBottom() {
    Panel5 = new QWidget(this);
    // The panel's 40 pixels belong to the scrolling text. BannerREsimAlAlt adds the bottom
    // banner's height to them and puts them back to 40 when the banner goes.
    Panel5->setFixedHeight(40);
    auto* column = new QVBoxLayout(Panel5);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    RealTimeMarquee1 = new vk::Marquee(Panel5);
    // The picture marquee takes no room until a bottom banner arrives.
    RealTimeMarquee1->setVisible(false);
    column->addWidget(RealTimeMarquee1);
    kayanyazi = new vk::Marquee(Panel5);
    kayanyazi->setFixedHeight(40);
    kayanyazi->setFont(pixelFont(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
        24));
    kayanyazi->setAutoFillBackground(true);
    column->addWidget(kayanyazi);
    return Panel5;
}

bool TForm1::FormCreate() {
    // The announcement count starts at 0, so no advert window opens before the server has sent a
    // count.
    _acilisadet = 0;
    setWindowTitle(QStringLiteral("Velkor Otomotiv Parts B2B Programı"));
    TSonucBilgisi& sbilgi = m_session.sbilgi();
    // The workstation's name, user, local address and machine id go into the login record before
    // the login dialog runs.
    sbilgi.setBilgiSayarAdi(GetWorkstationName());
    sbilgi.setBilgisayarKullanici(GetWorkstationUser());
    sbilgi.setIcip(GetLocalIp());
    sbilgi.setBILGISAYARID(GetMachineId());
    const vk::Deployment& d = vk::deployment();
    // The session's connection gets the deployment's host and port before GirisYap.
    m_session.bagc().setHostName(d.serverHost);
    m_session.bagc().setPort(d.serverPort);
    webSiteItem->setText(d.webSiteUrl);
    // A login that does not go through returns false, and main then leaves without showing the
    // window.
    if (!GirisYap())
        return false;
    // The first refresh starts before the callback channel, so a notification that arrives early
    // is counted as pending rather than starting a second run.
    startStartupLoad();
    startCallbackChannel();
    return true;
}

void TForm1::startCallbackChannel() {
    // The channel works on the session's main connection, and each notification asks for a
    // refresh.
    m_channel = std::make_unique<vk::CallbackChannel>(m_session.bagc());
    connect(m_channel.get(), &vk::CallbackChannel::notification, this, [this] { refresh(); });
    m_channel->start();
}

bool TForm1::GirisYap() {
    Tgirisform login(m_session);
    // Closing or cancelling the login dialog ends the program.
    if (login.exec() != QDialog::Accepted) {
        vk::endProgram();
        return false;
    }
    // An external address that is empty or only spaces ends the program after the message.
    if (m_session.sbilgi().Disip().trimmed().isEmpty()) {
        // The program cannot go on without the public address; it says why before it ends.
        vk::showGeneralError(QStringLiteral(
            "Bilgisayarın dış IP adresi alınamadı, program kapatılacak. Lütfen internet "
            "bağlantınızı kontrol edip programı yeniden başlatınız."));
        vk::endProgram();
        return false;
    }
    // The user type is known only after the login, so the type-dependent widgets are set here.
    applyUserType(m_session.userType());
    return true;
}

void TForm1::applyUserType(const vk::UserType& type) {
    musteritus->setVisible(type.choosesCustomer());
    R1->setVisible(type.seesReports());
    // The campaign tab is shown or hidden by type rather than removed, so indexOf(skampanyali)
    // stays valid.
    sPageControl1->setTabVisible(sPageControl1->indexOf(skampanyali), type.seesCampaigns());
    m_stockList->applyUserType(type);
    m_basket->applyUserType(type);
    m_newList->applyUserType(type);
    m_campaignList->applyUserType(type);
}

void TForm1::AnaBilgiAl() {
    const TSonucBilgisi& sbilgi = m_session.sbilgi();
    kullanicilbl->setText(sbilgi.ADI());
    cariadilbl->setText(sbilgi.CariAdi());
    // The representative's line is joined from name, phone and mail, each after its fixed label.
    saticilbl->setText(sbilgi.SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi.SaticiTelefon() +
                       QStringLiteral(" email: ") + sbilgi.SaticiMail());
}

namespace {

// One loader's call on its own connection clone; false when the server could not be reached.
// An error of the call itself is dropped: the part of the window stays as it was.
template <class Call> bool loaderCall(vk::ServerConnection& connection, Call&& call) {
    // Connection failures are Silent here, and the result tells whether the server was reached.
    try {
        return vk::Session::callOn(connection, std::forward<Call>(call),
                                   vk::ConnectFailure::Silent);
    } catch (...) {
        // Returning true keeps the shared connection message from showing; the caller's optional
        // stays empty, so nothing is posted.
        return true;
    }
}

} // namespace

QList<std::function<void()>> TForm1::startupSteps() {
    // The clones are made here, on the UI thread; each step posts its result to the window, in
    // order, and the completion step comes after them all.
    auto conn = [this] { return m_session.clone(); };
    // invokeMethod with Qt::QueuedConnection runs the functor on the window's thread. Results
    // produced on the worker thread are applied to widgets only there.
    auto post = [this](auto&& f) {
        QMetaObject::invokeMethod(this, std::forward<decltype(f)>(f), Qt::QueuedConnection);
    };
    // The connection message once per refresh, not once per loader.
    auto unreachable = std::make_shared<bool>(false);
    // The flag is shared by every step of one refresh. The steps run one after another on the same
    // worker thread, so only the first unreachable step posts the dialog and the rest just return.
    auto report = [post, unreachable] {
        if (*unreachable)
            return;
        *unreachable = true;
        post([] {
            ShowDialog(vk::kConnectionFailedMessage, vk::DialogKind::Error, vk::DialogButton::OK,
                       vk::DialogButton::OK);
        });
    };
    using BannerCall = vk::ByteStream* (TServerMethods1Client::*)(qint64&);
    using Apply = void (TForm1::*)(const QByteArray&);
    // banner builds one step for one banner. conn() runs when the list is built, on the UI thread,
    // and the step captures the clone it returns.
    auto banner = [this, conn, post, report](BannerCall method, Apply apply) {
        return [this, c = conn(), post, report, method, apply] {
            std::optional<QByteArray> bytes;
            if (!loaderCall(*c, [&](TServerMethods1Client& p) {
                    // size is the call's out parameter and starts at -1 until the server sets it.
                    qint64 size = -1;
                    vk::ByteStream* stream = (p.*method)(size);
                    bytes = bannerBytes(stream, size);
                }))
                return report();
            // A result of nullopt from bannerBytes posts nothing, so the window keeps the banner
            // it has.
            if (bytes)
                post([this, apply, b = *bytes] { (this->*apply)(b); });
        };
    };
    return {
        [post, this] { post([this] { AnaBilgiAl(); }); },
        [this, c = conn(), post, report] {
            std::optional<QString> text;
            if (!loaderCall(*c, [&](TServerMethods1Client& p) { text = p.KayanYaziGetir(); }))
                return report();
            if (text)
                post([this, t = *text] { KayanYaziYukle(t); });
        },
        banner(&TServerMethods1Client::BannerResimVer, &TForm1::BannerREsimAl),
        banner(&TServerMethods1Client::BannerResimVer2, &TForm1::BannerREsimAlUst),
        banner(&TServerMethods1Client::BannerResimVer3, &TForm1::BannerREsimAlAlt),
        [this, c = conn(), post, report] {
            // The count is reset before the call. When the call fails or raises, it stays 0 and
            // startupLoadFinished shows no adverts.
            post([this] { _acilisadet = 0; });
            std::optional<int> count;
            if (!loaderCall(*c, [&](TServerMethods1Client& p) { count = p.AcilisReklamAdet(); }))
                return report();
            if (count)
                post([this, n = *count] { AcilisReklamAdetAl(n); });
        },
        [this, c = conn(), post, report,
         record = std::shared_ptr<TSonucBilgisi>(m_session.recordCopy())] {
            std::optional<BalloonCaptions> captions;
            if (!loaderCall(*c, [&](TServerMethods1Client& p) {
                    auto copy = std::make_unique<TSonucBilgisi>();
                    copy->Kopyala(*record);
                    captions = balloonCaptions(vk::tableOf(*p.BalonGetir(std::move(copy))));
                }))
                return report();
            if (captions)
                post([this, b = *captions] { BalonYaz(b); });
        },
    };
}

void TForm1::startStartupLoad() {
    refresh();
}

void TForm1::refresh() {
    // Two notifications during a run leave m_refreshesPending at 2. The watcher's handler then
    // starts two more runs, one after the other.
    if (m_startupRunning) {
        ++m_refreshesPending;
        return;
    }
    startRefresh();
}

void TForm1::startRefresh() {
    m_startupRunning = true;
    // The steps are built, and their connection clones made, on the UI thread before the worker
    // starts.
    const QList<std::function<void()>> steps = startupSteps();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The watcher lives only for this run; deleteLater frees it after its finished handler
        // returns.
        watcher->deleteLater();
        vk::runUserAction([this] { startupLoadFinished(); });
        // The flag is cleared only after startupLoadFinished, which can run the modal advert
        // window. Refreshes asked for meanwhile are counted as pending, not started.
        m_startupRunning = false;
        ++m_refreshesDone;
        if (m_refreshesPending > 0) {
            --m_refreshesPending;
            startRefresh();
        }
    });
    // The future is kept in m_refreshTask so the destructor can wait for a running refresh.
    m_refreshTask = QtConcurrent::run([steps] {
        for (const std::function<void()>& step : steps)
            step();
    });
    watcher->setFuture(m_refreshTask);
}

void TForm1::startupLoadFinished() {
    // A minimized window is brought back, maximized and to the front when the load completes.
    if (isMinimized()) {
        showMaximized();
        raise();
        activateWindow();
    }
    AcilisReklamGoster();
}

void TForm1::KayanYaziYukle(const QString& text) {
    // The marquee is stopped and emptied first, so a new text replaces the old one. A blank text
    // leaves it running with no item.
    kayanyazi->stop();
    kayanyazi->clear();
    if (!text.trimmed().isEmpty())
        kayanyazi->addHtmlItem(text);
    kayanyazi->start();
}

namespace {

// A picture (animated or not, its format recognised from the data) as a movie; none when the
// data is no picture of that format.
QMovie* movieOf(const QByteArray& data, QObject* parent, const QByteArray& format = {}) {
    auto* movie = new QMovie(parent);
    // The buffer is a child of the movie, so it goes when the movie is deleted.
    auto* buffer = new QBuffer(movie);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    if (!format.isEmpty())
        movie->setFormat(format);
    movie->setCacheMode(QMovie::CacheAll);
    // Validity alone is not enough: the first frame must also decode to an image, or the data is
    // rejected and nothing is returned.
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
        delete movie;
        return nullptr;
    }
    return movie;
}

} // namespace

void TForm1::BannerREsimAl(const QByteArray& picture) {
    // Empty or undecodable data keeps the current header banner.
    if (picture.isEmpty())
        return;
    QMovie* movie = movieOf(picture, this);
    if (!movie)
        return;
    // The old movie is stopped before the label switches, and deleted only after the label holds
    // the new one.
    if (m_headerMovie)
        m_headerMovie->stop();
    m_headerBannerSize = movie->currentImage().size();
    GifResim1->setMovie(movie);
    delete m_headerMovie;
    m_headerMovie = movie;
    fitBanners();
    movie->start();
}

void TForm1::BannerREsimAlUst(const QByteArray& picture) {
    // Empty data removes the strip and gives its height back, unlike the header banner, which
    // keeps its picture.
    if (picture.isEmpty()) {
        RxGIFAnimator2->clear();
        RxGIFAnimator2->setFixedHeight(0);
        delete m_stripMovie;
        m_stripMovie = nullptr;
        return;
    }
    // The strip is always read as GIF; data of any other format keeps the strip as it was.
    QMovie* movie = movieOf(picture, this, "gif");
    if (!movie)
        return;
    m_stripBannerSize = movie->currentImage().size();
    RxGIFAnimator2->setMovie(movie);
    delete m_stripMovie;
    m_stripMovie = movie;
    fitBanners();
    movie->start();
}

void TForm1::BannerREsimAlAlt(const QByteArray& picture) {
    if (picture.isEmpty()) {
        RealTimeMarquee1->stop();
        RealTimeMarquee1->clear();
        RealTimeMarquee1->setVisible(false);
        Panel5->setFixedHeight(40);
        return;
    }
    // Data shorter than kShortestBottomBanner, or data that does not load as a BMP, leaves the
    // bottom banner as it is.
    if (picture.size() < kShortestBottomBanner)
        return;
    QPixmap bitmap;
    if (!bitmap.loadFromData(picture, "BMP"))
        return;
    RealTimeMarquee1->stop();
    RealTimeMarquee1->clear();
    RealTimeMarquee1->addPixmapItem(bitmap);
    RealTimeMarquee1->setFixedHeight(bitmap.height());
    RealTimeMarquee1->setVisible(true);
    RealTimeMarquee1->start();
    // The panel grows by the banner's height: a 60-pixel bitmap makes it 100 pixels, with 40 left
    // for the scrolling text.
    Panel5->setFixedHeight(bitmap.height() + 40);
}

void TForm1::AcilisReklamAdetAl(int count) {
    _acilisadet = count;
    // The announcement tab's caption carries the count that countCaption builds from it.
    setCountCaption(sTabSheetduyuru, countCaption(count, QStringLiteral("Duyurular")));
}

void TForm1::BalonYaz(const BalloonCaptions& captions) {
    // The four texts from the server become the captions of the basket, new stock, campaign and
    // balances tabs.
    setCountCaption(ssepet, captions.sepet);
    setCountCaption(syeniler, captions.yeniler);
    setCountCaption(skampanyali, captions.kampanya);
    setCountCaption(sTabbakiyeler, captions.bakiyeler);
}

void TForm1::AcilisReklamGoster() {
    // With a count of 0, from the reset or from the server, no advert window opens.
    if (_acilisadet == 0)
        return;
    QString link;
    {
        // The advert window is scoped so that it is destroyed before the link is followed. Only an
        // accepted window passes its search text on.
        Tacilisreklam adverts(m_session, this);
        if (adverts.exec() != QDialog::Accepted)
            return;
        link = adverts.arama;
    }
    followLink(linkTarget(link), link);
}

// An announcement's or an advert's link: the campaign or new-parts tab, or a search as by "Ara".
void TForm1::followLink(LinkTarget target, const QString& text) {
    // Targets other than the three handled here do nothing.
    if (target == LinkTarget::CampaignTab)
        sPageControl1->setCurrentPage(skampanyali);
    else if (target == LinkTarget::NewTab)
        sPageControl1->setCurrentPage(syeniler);
    else if (target == LinkTarget::Search) {
        // A search puts the link's text in the edit and runs it as the search bar's button would.
        araedit->setText(text);
        searchBar->SpeedButton2Click();
    }
}

// "Başka Cari Seç": the representative chooses the dealer to act for. Whatever the window's
// result, the header, the basket and the stock list then follow the dealer of the login record;
// a window that could not be prepared ends the action with its error.
void TForm1::BaskaCariSec() {
    // The customer window gets this callable so it can open the balances of whichever dealer is
    // chosen there.
    auto showBalances = [this](int carino) {
        Tbakiyesiparisler::BakiyeFormuAc(m_session, BalancesVariant::FromCustomers, carino, this);
    };
    // Only a rejected window emits the signal here, which reruns AnaBilgiAl and the pages' own
    // handlers for the dealer already in the record.
    if (Tseccari::CariSecimiAc(m_session, this, showBalances) == QDialog::Rejected)
        emit m_session.customerChanged(); // the same steps for the dealer kept
}

void TForm1::M1Click() {
    // Mail, password request and reports each run as a modal dialog that lives only for the call.
    Tmailform mail(m_session, this);
    mail.exec();
}

void TForm1::N4Click() {
    Tkullanicikayit request(m_session, this);
    request.exec();
}

void TForm1::R1Click() {
    Traporform reports(m_session, this);
    reports.exec();
}

void TForm1::G1Click() {
    close();
}

void TForm1::webSiteClick() {
    vk::openExternally(QUrl(vk::deployment().webSiteUrl));
    // After the browser is asked to open the site, the search field gets the focus back.
    searchBar->selectAndFocus();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close is always refused here. Only a Yes in the question ends the program, through
    // vk::endProgram, and that includes a close started from "Çıkış".
    event->ignore();
    if (ShowDialog(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), vk::DialogKind::Question,
                   vk::DialogButton::Yes | vk::DialogButton::No,
                   vk::DialogButton::Yes) == vk::DialogButton::Yes)
        vk::endProgram();
}
