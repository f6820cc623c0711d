#include "app/application.h"

#include "core/dialogs.h"
#include "core/errors.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vk {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool installStandardTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const vk::Error& e) {
        showGeneralError(e.text());
    } catch (const std::exception& e) {
        showGeneralError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace vk
