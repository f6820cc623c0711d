#pragma once

// The client's common helpers: the picture address, the folders it writes to, URL encoding, and
// the browser look-ups of the card-payment page. Workstation facts, the connection opener, the
// message dialog and amounts live in the core.

#include <QString>

#include <functional>

namespace vk {

// The browser engine built into this program, if any (reported by the part that embeds it).
void setEmbeddedBrowserVersion(int majorVersion);
} // namespace vk

// Address prefix of product pictures; a stock number is appended to it.
extern QString PictureUrlPrefix;
// The server host built into the program.
QString DefaultServerHost();

QString GetDataFolder();      // the per-user settings folder "velkab2b", created on first use
QString GetLocalDataFolder(); // the per-user local data folder "velkab2b", created on first use
QString GetDocumentsFolder(); // where payment documents and reports are saved

QString UrlEncode(const QString& url);
int GetIEMajorVersion(); // the embedded browser engine's major version; 0 when there is none
QString FindChromePath();
