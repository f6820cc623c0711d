/*
 * Holds the login rules apart from the window. decideLogin maps the fetch result and record to a
 * LoginStep, and savesCredentials says at which steps the credentials are stored. The rest reads
 * and writes the remembered credentials, fetches the public IP and puts typed text in capitals.
 */
#include "login/loginflow.h"

#include "common/httpget.h"
#include "common/utils.h"
#include "core/gateway/baglantiu.h"
#include "core/usertype.h"
#include "login/inifile.h"

#include <QDir>

namespace vk {

LoginStep decideLogin(bool fetched, const TSonucBilgisi& record, const QString& typedUser,
                      const QString& typedPassword, int clientVersion) {
    // The checks run in a fixed order, and an old client must update before the record's other
    // fields are judged. For example, a matching version, a known workstation and a matching name
    // and password with AKTIF 0 give Inactive.
    if (!fetched)
        return LoginStep::ConnectionFailed;
    if (record.Version() != clientVersion)
        return LoginStep::UpdateRequired;
    if (!record.Varmi())
        return LoginStep::UnknownWorkstation;
    // Exact, case-sensitive comparison; the window puts what is typed into capitals.
    if (record.ADI() != typedUser || record.SIFRE() != typedPassword)
        return LoginStep::WrongCredentials;
    if (record.AKTIF() != 1)
        return LoginStep::Inactive;
    return vk::UserType(record.MusteriTipi()).choosesCustomer() ? LoginStep::AcceptChooseCustomer
                                                                : LoginStep::Accept;
}

bool savesCredentials(LoginStep step) {
    // Exactly the steps that are reached only after the name and password matched.
    return step == LoginStep::Accept || step == LoginStep::AcceptChooseCustomer ||
           step == LoginStep::Inactive;
}

QString loginSettingsPath() {
    return QDir(GetDataFolder()).filePath(QStringLiteral("ayar.ini"));
}

namespace {
const QString kSection = QStringLiteral("kullanici");
const QString kName = QStringLiteral("isim");
const QString kPassword = QStringLiteral("sifre");
const QString kRemember = QStringLiteral("hatırla");
} // namespace

// settings is reset first, so a missing file leaves the defaults with remembering on.
bool readLoginSettings(const QString& path, LoginSettings* settings) {
    *settings = LoginSettings();
    IniFile ini;
    if (!readIniFile(path, &ini))
        return false;
    settings->isim = ini.value(kSection, kName);
    settings->sifre = ini.value(kSection, kPassword);
    const QString remember = ini.value(kSection, kRemember, QStringLiteral("1")).trimmed();
    // A missing key counts as 1. Only 0 or false, in any case, turns remembering off, so any other
    // value keeps it on.
    settings->hatirla = !(remember == u"0" || remember.compare(u"false", Qt::CaseInsensitive) == 0);
    return true;
}

void writeLoginSettings(const QString& path, const LoginSettings& settings) {
    IniFile ini;
    // A failed read is ignored: a missing file starts from an empty INI.
    readIniFile(path, &ini); // other sections and keys stay as they are
    ini.setValue(kSection, kName, settings.isim);
    ini.setValue(kSection, kPassword, settings.sifre);
    ini.setValue(kSection, kRemember, settings.hatirla ? QStringLiteral("1") : QStringLiteral("0"));
    writeIniFile(path, ini);
}

QString fetchPublicIp(const QString& url, int timeoutMs) {
    const std::optional<QByteArray> body = httpGet(url, timeoutMs, nullptr, 100);
    // An empty body gives an empty string, not the fallback address.
    return body ? QString::fromUtf8(*body).trimmed() : QStringLiteral("127.0.0.1");
}

QString upperTyped(const QString& text) {
    return text.toUpper();
}

} // namespace vk
