/*
 * Decides whether the start-up welcome appears and builds the texts that the welcome and About
 * dialogs show. The "don't show" choice lives in the configuration object when POSUtils::ConfigIni
 * returns one, and in the in-memory settings otherwise. About's texts come from translated
 * strings, from the VELMOR_VERSION macro given at build time, and from a flavour number that
 * selects a product line.
 */
#include "app/welcome/WelcomeLogic.h"

#include "core/config/ConfigFile.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/page/PageModel.h"

namespace Welcome {

// The configuration object takes precedence; the settings flag is read only when no configuration
// object exists, so the two can disagree without effect.
bool WelcomeWanted() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        return !ini->ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false);
    return !POSUtils::Settings().WelcomeDontShow;
}

// Writes both stores, so that a later WelcomeWanted agrees whichever store it ends up reading.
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

// Without VELMOR_VERSION the text ends in "unknown" rather than in an empty version.
QString VersionText() {
#ifdef VELMOR_VERSION
    return VersionText(BuildVersion(), true);
#else
    return VersionText(QString(), false);
#endif
}

// Flavour 4, and any other value not listed, gives an empty name.
QString ProductLineName(int flavour) {
    switch (flavour) {
    case 0: return Tr(12400, QStringLiteral("Restaurant"));
    case 1: return Tr(12401, QStringLiteral("Retail"));
    case 2: return Tr(12402, QStringLiteral("Hotel with Restaurant"));
    case 3: return Tr(12403, QStringLiteral("Retail Variant"));
    case 5: return Tr(12404, QStringLiteral("Hotel Variant"));
    default: return QString();
    }
}

// Flavour 1 and any flavour without a line name give the bare application name; flavour 0, for
// example, gives the name, a spaced dash and the translated "Restaurant".
QString ProductTitle(int flavour) {
    const QString name = QString::fromLatin1(kAppName);
    const QString line = ProductLineName(flavour);
    if (flavour == 1 || line.isEmpty())
        return name;
    return name + QStringLiteral(" \u2014 ") + line;
}

QString HomePageAddress() {
    // The maker's site is the help site's host.
    return POSUtils::HelpSiteAddress();
}

} // namespace About
