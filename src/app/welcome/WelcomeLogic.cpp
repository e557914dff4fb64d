#include "app/welcome/WelcomeLogic.h"

#include "core/config/ConfigFile.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/page/PageModel.h"

namespace Welcome {

bool WelcomeWanted() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        return !ini->ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false);
    return !POSUtils::Settings().WelcomeDontShow;
}

void WriteDontShow(bool dontShow) {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        ini->WriteBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), dontShow);
    POSUtils::EditSettings().WelcomeDontShow = dontShow;
}

QString WelcomeText() {
    return Tr(148, QStringLiteral("Welcome to Velmor Mervane. For testing purposes please enter into the program with "
                                  "using user name: admin and password: 740382. After that you should define users "
                                  "and change admin password. Press Help button for details on this topic."));
}

} // namespace Welcome

namespace About {

QString BuildVersion() {
#ifdef VELMOR_VERSION
    return QStringLiteral(VELMOR_VERSION);
#else
    return QString();
#endif
}

QString VersionText(const QString& version, bool hasVersion) {
    return Tr(743, QStringLiteral("Version")) + QLatin1Char(' ') + (hasVersion ? version : QStringLiteral("unknown"));
}

QString VersionText() {
#ifdef VELMOR_VERSION
    return VersionText(BuildVersion(), true);
#else
    return VersionText(QString(), false);
#endif
}

QString HomePageAddress() {
    // The maker's site is the help site's host.
    return POSUtils::HelpSiteAddress();
}

} // namespace About
