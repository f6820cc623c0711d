#pragma once

// The method handlers, registered area by area.

class QString;

namespace vk::server {

class Dispatcher;

void registerBasicHandlers(Dispatcher& d);     // EchoString, ReverseString
void registerLoginHandlers(Dispatcher& d);     // BuyukGetir
void registerCatalogueHandlers(Dispatcher& d); // StokAraGetir, ResimVer5
// SepetVer2, SepetEkle2, SepetGuncelle2, SepetSecimGuncelle, SepetSatirSil, SepetHepsiniSil,
// CariVadeGunGecmismiBul
void registerBasketHandlers(Dispatcher& d);
// TeslimVer, KargoVer, KargolarVer, SiparisKaydet, CariDurumVer
void registerOrderHandlers(Dispatcher& d);
// OncekiSiparisler, SiparisAyrintisi2, SiparisAytintisiDip, TumSiparislerVer
void registerOrderHistoryHandlers(Dispatcher& d);
// MobilCariBilgisiGetir, MailGonserCariNormal, MailGonserCari
void registerMessagingHandlers(Dispatcher& d);
// CariEkstreVer, FaturaGetir, FaturaAltGetir, Tahsilat, SanalposSiranoVer, SAnalPosPdfVer
void registerStatementHandlers(Dispatcher& d);
// CariAra, CariSepetVer, SepetSayisi, TusSonuclariVer; RaporGetir
void registerCustomerHandlers(Dispatcher& d);
void registerReportHandlers(Dispatcher& d);
// BakiyelerVer2, BakiyeDuzenle, BakiyeDegistir, BakiyeFiyatDegistir
void registerBalanceHandlers(Dispatcher& d);
// RaporAlinanSiparisler, RaporEnCokSatilanStoklar
void registerSalesReportHandlers(Dispatcher& d);
// KayanYaziGetir, BannerResimVer, BannerResimVer2, BannerResimVer3, AcilisReklamAdet,
// AcilisREklamVer, BalonGetir
void registerPromotionHandlers(Dispatcher& d);
// YenilerVer2, KampanyaliVer2, AcilisEkranlarVer2
void registerPublishedListHandlers(Dispatcher& d);

// The client version the server expects, from the settings (6 when not set).
class Store;
int expectedClientVersion(Store& store);

} // namespace vk::server
