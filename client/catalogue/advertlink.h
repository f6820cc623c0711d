#pragma once

// Where the link text of an announcement or an opening advert leads.

#include <QString>

enum class LinkTarget { CampaignTab, NewTab, Search, Nothing };

// "#KAMPANYA#" the campaign tab and "#YENİ#" the new-parts tab (exactly these texts); a blank
// text nowhere; any other text is searched for.
LinkTarget linkTarget(const QString& link);
