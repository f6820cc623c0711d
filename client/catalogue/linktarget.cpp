/*
 * Maps a link to its target: blank first, then the exact markers, otherwise a search.
 */
#include "catalogue/linktarget.h"

LinkTarget linkTarget(const QString& link) {
    if (link.trimmed().isEmpty())
        return LinkTarget::Nothing;
    if (link == u"#KAMPANYA#")
        return LinkTarget::CampaignTab;
    if (link == u"#YENİ#")
        return LinkTarget::NewTab;
    return LinkTarget::Search;
}
