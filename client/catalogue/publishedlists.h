#pragma once

// The lists the distributor publishes, each loaded in the background whenever its tab is shown:
// the new parts and the parts in a campaign (opened in the stock detail dialog on a
// double-click), and the announcements, pictures whose links lead to a tab or a search.

#include "catalogue/linktarget.h"
#include "core/gateway/memtable.h"
#include "core/usertype.h"

#include <QPixmap>
#include <QWidget>

namespace vk {
class Basket;
class DataGrid;
class ListLoad;
class Session;
} // namespace vk

// "Yeni Stoklar" (New) or "Kampanyalı Stoklar" (Campaign).
class PublishedStockPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { New, Campaign };
    PublishedStockPage(Kind kind, vk::Session& session, vk::Basket& basket,
                       QWidget* parent = nullptr);
    ~PublishedStockPage() override;

    vk::MemTable rows; // YENILER or kampstok
    vk::DataGrid* grid;

    Kind kind() const { return m_kind; }
    void applyUserType(const vk::UserType& type);
    // syenilerShow / skampanyaliShow: the list loads anew (nothing while a load runs).
    void load();
    bool loading() const;
    // A double-click: the focused row in the stock detail dialog, as its basket line when the
    // basket holds the article.
    void openRow();
    // YenilerKolonGenislikAyarla / KampanyaliKolonGenislikAyarla for a screen of this width:
    // the weights above 1152 pixels, best fit otherwise.
    void layoutColumns(int screenWidth);

signals:
    void countChanged(const QString& countCaption); // "12=Yeni Stoklar", "3=Kampanyalı"
    void loadingChanged(bool loading);

private:
    void layoutForScreen();

    Kind m_kind;
    vk::Session& m_session;
    vk::Basket& m_basket;
    vk::ListLoad* m_load;
};

// "Duyurular": one picture a row, 605 × 405, the title as its tooltip.
class AnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementsPage(vk::Session& session, QWidget* parent = nullptr);
    ~AnnouncementsPage() override;

    static constexpr int kPictureWidth = 605;
    static constexpr int kPictureHeight = 405;

    vk::MemTable duyurular; // RESIM (the picture's bytes), BASLIK, ARAMA; one row per announcement
    vk::DataGrid* cxGridduyuruBandedDuyuru;

    // sTabSheetduyuruShow: DuyurularYukle in the background (nothing while a load runs).
    void load();
    bool loading() const;
    // A double-click: the focused announcement's link is followed.
    void follow();
    // The picture shown in a row (null when the announcement has none or it is unreadable).
    QPixmap picture(int row) const { return m_pictures.value(row); }

signals:
    void loadingChanged(bool loading);
    // CampaignTab and NewTab ask for the tab, Search for a search of the text as it is.
    void linkFollowed(LinkTarget target, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPictures();

    vk::Session& m_session;
    vk::ListLoad* m_load;
    QList<QPixmap> m_pictures; // by table row
};
