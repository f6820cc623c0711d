#pragma once

// The distributor's published content, as the administration commands change it: the three
// banners (one active per place), the opening adverts and the announcements. Pictures are
// checked before anything is stored: a file that is not a whole picture of the kind its place
// shows is refused with an error that says what was expected.

#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace vk::server {

class Store;

enum class BannerPlace { Header = 1, Top = 2, Bottom = 3 };
// "header", "top", "bottom"; raises vk::Error for anything else.
BannerPlace bannerPlaceNamed(const QString& name);

// The file's bytes; raises vk::Error when it cannot be read or is larger than a picture can be.
QByteArray readPictureFile(const QString& path);

// The header takes GIF, PNG, JPEG or BMP, the top strip GIF, the bottom ticker BMP. The new
// banner becomes the place's active one.
void setBanner(Store& store, BannerPlace place, const QByteArray& picture);
// The place shows no banner; false when it showed none.
bool clearBanner(Store& store, BannerPlace place);

enum class ContentKind { Advert = 1, Announcement = 2 };

// A JPEG picture, shown in a 600 x 400 (advert) or 605 x 405 (announcement) area, with its title
// and link text, placed after the others; returns its number.
int addContent(Store& store, ContentKind kind, const QByteArray& picture, const QString& title,
               const QString& link);
bool removeContent(Store& store, ContentKind kind, int sirano);
void listContent(Store& store, ContentKind kind, QTextStream& out);

} // namespace vk::server
