/*
 * Runs the demonstration seed inside one store write. The DemoSeeder first refuses a database that
 * already holds rows in stok, cari or kullanici. It then writes each part of the data set in a
 * fixed order, reporting a progress line before each group through the optional callback. Orders,
 * invoices and payments are built in memory before they are written, so the counts in the progress
 * lines are those of the rows that follow. demoLogins returns a fixed list of five sign-ins, each
 * with a password, a number and a description.
 */
#include "seed/demoseed.h"

#include "seed/demoseeder.h"

#include "core/errors.h"

namespace vk::server {

namespace demo {

// m_start is computed from m_today, which works only because the class declares m_today before
// m_start and members are initialised in declaration order. An invalid options.today falls back to
// the current date.
DemoSeeder::DemoSeeder(Store& store, const DemoSeedOptions& options)
    : m_store(store), m_options(options),
      m_today(options.today.isValid() ? options.today : QDate::currentDate()),
      m_start(m_today.addDays(-kHistoryDays)) {}

// The order matters: the picture count is read only after writeArticles has run, and makeInvoices
// and makePayments run after makeOrders. An Invoice refers to its order by index into m_orders.
void DemoSeeder::run() {
    checkEmpty();
    step(QStringLiteral("ayarlar yazılıyor"));
    writeSettings();
    step(QStringLiteral("temsilciler ve bayiler yazılıyor (%1)").arg(kDealerCount));
    writeReps();
    writeDealers();
    step(QStringLiteral("kullanıcılar ve bilgisayarlar yazılıyor"));
    writeUsers();
    writeWorkstations();
    step(QStringLiteral("iskontolar yazılıyor"));
    makeGroupDiscounts();
    step(QStringLiteral("stoklar yazılıyor (%1)").arg(m_options.articles));
    // Articles are written through writeManyArticles, which takes the writing step as a callback
    // rather than running it directly.
    m_store.writeManyArticles([this] { writeArticles(); });
    step(QStringLiteral("stok resimleri yazılıyor (%1)").arg(m_pictures.size()));
    writePictures();
    step(QStringLiteral("teslim ve kargo seçenekleri yazılıyor"));
    writeDeliveryOptions();
    makeOrders();
    step(QStringLiteral("siparişler yazılıyor (%1)").arg(m_orders.size()));
    writeOrders();
    makeInvoices();
    makePayments();
    step(QStringLiteral("faturalar ve cari hareketler yazılıyor (%1 fatura, %2 tahsilat)")
             .arg(m_invoices.size())
             .arg(m_payments.size()));
    writeInvoices();
    writePayments();
    writeStatements();
    step(QStringLiteral("reklamlar ve bannerlar yazılıyor"));
    writeAdverts();
    writeBanners();
    step(QStringLiteral("sepetler yazılıyor"));
    writeBaskets();
}

// The progress callback is optional; with none set, steps are silent.
void DemoSeeder::step(const QString& line) {
    if (m_options.progress)
        m_options.progress(line);
}

// The OR of the three EXISTS tests gives 1 as soon as any of the tables has a row, so one
// non-empty table is enough to stop the seed.
void DemoSeeder::checkEmpty() {
    Sql q(m_store, QStringLiteral("SELECT EXISTS(SELECT 1 FROM stok) OR EXISTS(SELECT 1 FROM cari)"
                                  " OR EXISTS(SELECT 1 FROM kullanici)"));
    if (q.exec().scalar().toInt() != 0)
        throw vk::Error(QStringLiteral(
            "Veritabanı boş değil: stok, cari ya da kullanıcı kayıtları var. Gösterim verisi "
            "yalnızca boş bir veritabanına yazılır."));
}

} // namespace demo

QList<DemoLogin> demoLogins() {
    return {
        {QStringLiteral("BAYI"), QStringLiteral("1234"), 3,
         QStringLiteral("bir bayinin kullanıcısı")},
        {QStringLiteral("BAYI4"), QStringLiteral("1234"), 4,
         QStringLiteral("kampanyaları görmeyen bayi kullanıcısı")},
        {QStringLiteral("TEMSILCI"), QStringLiteral("1234"), 1,
         QStringLiteral("adına çalışacağı bayiyi seçen satış temsilcisi")},
        {QStringLiteral("YONETICI"), QStringLiteral("1234"), 2,
         QStringLiteral("kıdemli temsilci (açık bakiyeleri yeniden fiyatlayabilir)")},
        {QStringLiteral("PASIF"), QStringLiteral("1234"), 3,
         QStringLiteral("pasif hesap (giriş reddedilir)")},
    };
}

void seedDemo(Store& store, const DemoSeedOptions& options) {
    // The seeder is a temporary that lives only inside the write callback, and any exception from
    // checkEmpty or a later step propagates out through store.write.
    store.write([&] { demo::DemoSeeder(store, options).run(); });
}

} // namespace vk::server
