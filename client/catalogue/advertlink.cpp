/*
 * Maps a link text to its target: the two exact markers first, then blank, otherwise a search.
 */
#include "catalogue/advertlink.h"

LinkTarget linkTarget(const QString& link) {
    if (link == QStringLiteral("#KAMPANYA#"))
        return LinkTarget::CampaignTab;
    if (link == QStringLiteral("#YENİ#"))
        return LinkTarget::NewTab;
    if (link.trimmed().isEmpty())
        return LinkTarget::Nothing;
    return LinkTarget::Search;
}
