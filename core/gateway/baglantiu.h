/*
 * Declares three transfer records, each from an X-macro list that names every field once with its
 * type and its default value.
 */
#pragma once

// Records of the login context: the login record, the order footer and the status counters.

#include "core/gateway/transferrecord.h"

// Each X entry is type, field name, default. Every field starts empty, 0 or false except
// MusteriTipi and Version, which start at 1. The same list is handed to both VK_RECORD and
// VK_RECORD_KOPYALA, so a field added, removed or retyped here changes both expansions together
// and the two cannot drift apart. The entries are kept in the order shown, with the spelling of
// each name as it stands, mixed case included.
#define VK_TSONUCBILGISI_FIELDS(X)                                                                 \
    X(QString, BILGISAYARID, {})                                                                   \
    X(QString, SaticiMail, {})                                                                     \
    X(qint32, Sirano, 0)                                                                           \
    X(QString, CariAdi, {})                                                                        \
    X(QString, SIFRE, {})                                                                          \
    X(qint32, SaticiNo, 0)                                                                         \
    X(qint32, CARINO, 0)                                                                           \
    X(qint32, AKTIF, 0)                                                                            \
    X(QString, Kullanicimail, {})                                                                  \
    X(QString, ADI, {})                                                                            \
    X(QString, SaticiTelefon, {})                                                                  \
    X(QString, carikod, {})                                                                        \
    X(bool, Varmi, false)                                                                          \
    X(QString, SaticiAdi, {})                                                                      \
    X(QString, BilgiSayarAdi, {})                                                                  \
    X(QString, Disip, {})                                                                          \
    X(QString, Icip, {})                                                                           \
    X(QString, BilgisayarKullanici, {})                                                            \
    X(qint32, MusteriTipi, 1)                                                                      \
    X(qint32, Version, 1)

// Who is logged in, for which dealer, from which workstation; goes along with most calls.
class TSonucBilgisi final : public vk::TransferRecord {
    // The class name, the "baglantiu" string and the field list are passed to VK_RECORD together;
    // the copy macro gets the same list so it sees the same fields.
    VK_RECORD(TSonucBilgisi, "baglantiu", VK_TSONUCBILGISI_FIELDS)
    VK_RECORD_KOPYALA(TSonucBilgisi, VK_TSONUCBILGISI_FIELDS)
};

// All eight footer fields are strings and all start empty.
#define VK_TSIPARISDIPAYRINTI_FIELDS(X)                                                            \
    X(QString, SizinMesaj, {})                                                                     \
    X(QString, Durumu, {})                                                                         \
    X(QString, Veren, {})                                                                          \
    X(QString, Kargo, {})                                                                          \
    X(QString, BizimMesaj, {})                                                                     \
    X(QString, TeslimCinsi, {})                                                                    \
    X(QString, KargoCinsi, {})                                                                     \
    X(QString, SaticiNotu, {})

// Footer of one order: notes, status, giver, cargo and delivery kinds.
class TSiparisDipAyrinti final : public vk::TransferRecord {
    // Same pattern as the login record: one field list, passed to both macros.
    VK_RECORD(TSiparisDipAyrinti, "baglantiu", VK_TSIPARISDIPAYRINTI_FIELDS)
    VK_RECORD_KOPYALA(TSiparisDipAyrinti, VK_TSIPARISDIPAYRINTI_FIELDS)
};

// Six counters, one per status name, each starting at 0; the list holds counts only and no totals.
#define VK_TTUSSONUCLARI_FIELDS(X)                                                                 \
    X(qint32, Alindi, 0)                                                                           \
    X(qint32, Onaylandi, 0)                                                                        \
    X(qint32, ParcaliHazirlandi, 0)                                                                \
    X(qint32, SevkEdildi, 0)                                                                       \
    X(qint32, Hazirlandi, 0)                                                                       \
    X(qint32, Goruldu, 0)

// Order counts by status, for the status board.
class TTusSonuclari final : public vk::TransferRecord {
    // A change to the counter list changes both expansions below.
    VK_RECORD(TTusSonuclari, "baglantiu", VK_TTUSSONUCLARI_FIELDS)
    VK_RECORD_KOPYALA(TTusSonuclari, VK_TTUSSONUCLARI_FIELDS)
};
