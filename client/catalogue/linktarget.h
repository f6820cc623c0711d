#pragma once

// Where the link of an announcement or an opening advert leads.

#include <QString>

enum class LinkTarget {
    CampaignTab, // exactly "#KAMPANYA#"
    NewTab,      // exactly "#YENİ#"
    Search,      // any other text: it goes unchanged into the search box and is searched for
    Nothing,     // blank
};

LinkTarget linkTarget(const QString& link);
