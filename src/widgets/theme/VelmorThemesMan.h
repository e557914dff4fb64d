#pragma once
// The theme manager: lists the colour themes of the theme folder (ThemeFile.h), loads the chosen one and
// restyles the program's own buttons and panels by their Role (an empty Role takes the theme's "*" role).
//
// - Every window is themed each time it is shown, before it appears: the manager watches the show events
//   of the application's windows, and of the page the page model makes current (pages live inside the
//   main window). A window's own buttons and panels are themed, not those of another window inside it.
// - Choosing a theme (ThemeName, ThemeIndex) restyles every window at once, shown or hidden.
// - A theme sets only what it names; what it leaves out keeps the window's design or an earlier theme.
// - A theme file with a value that is not a number loads up to the block before it; one translated
//   message names the file and the key, and the program goes on.
//
// One manager per run, made on the user-interface thread; a second one raises InstanceError.

#include "widgets/theme/ThemeFile.h"

#include <QObject>
#include <QStringList>

#include <stdexcept>
#include <vector>

class QWidget;
class TVelmorButton;
class TVelmorPanel;

class TVelmorThemesMan : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory WRITE SetDirectory)
    Q_PROPERTY(QStringList ThemesList READ ThemesList)
    Q_PROPERTY(QString ThemeName READ ThemeName WRITE SetThemeName)
    Q_PROPERTY(int ThemeIndex READ ThemeIndex WRITE SetThemeIndex)

public:
    class InstanceError : public std::logic_error {
    public:
        InstanceError() : std::logic_error("Only one instance of ThemesMan is allowed") {}
    };

    // Becomes VelmorThemesMan::ThemesMan() and starts theming windows as they are shown. The theme folder
    // is the program's folder until Directory is set.
    explicit TVelmorThemesMan(QObject* owner = nullptr);
    ~TVelmorThemesMan() override;

    // The theme folder as configured: relative to the program's folder (leading "\" or "/" of a relative
    // name ignored) or absolute. Setting it lists the themes again.
    QString Directory() const { return directory_; }
    void SetDirectory(const QString& directory);
    // The full theme folder, ending in a separator.
    QString FolderPath() const { return folder_; }

    // The themes' names: sorted without regard to case, each once.
    QStringList ThemesList() const { return themesList_; }

    // The current theme; empty before one is chosen. A name that is not listed (any letter case)
    // changes nothing; a listed one is loaded and applied to every window, also when it is current.
    QString ThemeName() const { return themeName_; }
    void SetThemeName(const QString& name);
    // Position of the current theme in ThemesList, -1 before one is chosen; an index outside the list
    // changes nothing.
    int ThemeIndex() const { return themeIndex_; }
    void SetThemeIndex(int index);

    // The file of the current theme (the first file found with its name); empty when there is none.
    QString ThemeFilePath() const;

    const Themes::ThemeRecords& Records() const { return records_; }

    // The loaded theme onto the form's own buttons and panels (not those of a window inside it).
    void ApplyToForm(QWidget* form) const;
    void ApplyToButton(TVelmorButton* button) const;
    void ApplyToPanel(TVelmorPanel* panel) const;
    // Every window of the application, shown or hidden.
    void ApplyToAllForms() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readThemeList();
    void loadTheme();

    QString directory_;
    QString folder_;
    QStringList themesList_;
    std::vector<Themes::ThemeFileEntry> files_; // in the order found
    QString themeName_;
    int themeIndex_ = -1;
    Themes::ThemeRecords records_;
};

namespace VelmorThemesMan {

// The one manager; nullptr when there is none.
TVelmorThemesMan* ThemesMan();

// Applies the loaded theme to the form when a manager exists.
void ApplyThemeToForm(QWidget* form);

} // namespace VelmorThemesMan
