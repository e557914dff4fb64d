#pragma once
// What the welcome and About dialogs decide, apart from their windows: whether the welcome is shown,
// the remembered "don't show" choice, the About texts and the maker's pages.

#include <QString>

namespace Welcome {

// The welcome is shown at start-up unless "Welcome"/DontShow is true.
bool WelcomeWanted();
// Writes the check box's state at once to the configuration object (the file follows at shut-down).
void WriteDontShow(bool dontShow);
// The text of lblWelcome with the built-in administrator's first-use log-on.
QString WelcomeText();
// The help page key the Help button opens.
inline constexpr char kWelcomeHelpKey[] = "msgfirststart";

} // namespace Welcome

namespace About {

inline constexpr char kAppName[] = "Velmor Counterline";
// The name of a product line (flavour 0, 1, 2, 3 or 5), translated: "Restaurant", "Retail", ...
QString ProductLineName(int flavour);
// The program's name with its line, "Velmor Counterline — Restaurant", for the window title; the retail
// line, the default build, keeps the plain name.
QString ProductTitle(int flavour);
// The version this build was given in CMake; empty when none was given.
QString BuildVersion();
// "Version " (text 743 and one blank) followed by the version; "unknown" when there is none.
QString VersionText(const QString& version, bool hasVersion);
QString VersionText();
// The maker's home page the logo opens.
QString HomePageAddress();

} // namespace About
