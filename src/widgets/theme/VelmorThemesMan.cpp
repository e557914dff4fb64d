/*
 * Keeps one theme manager for the program and restyles buttons and panels from the loaded theme's
 * records. The constructor registers the instance and an application-wide event filter.
 * SetDirectory lists the themes, and SetThemeName or SetThemeIndex loads a theme and pushes it
 * onto every top-level window. eventFilter themes each window again when it is shown. ApplyToForm
 * themes the form itself and then walks its child widgets, stopping at nested windows.
 */
#include "widgets/theme/VelmorThemesMan.h"

#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "core/util/ColorUtils.h"
#include "core/util/FileUtils.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

// Set by the constructor and cleared only by the destructor of that same manager.
TVelmorThemesMan* g_instance = nullptr;

// Windows a theme belongs to: not menus, tool tips and other pop-ups.
bool isFormWindow(const QWidget* w) {
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return true;
    }
}

// A font size in points; sizes of 0 and below are left alone (the platform would read them as pixel
// heights, which no theme means).
void setPointSize(QWidget* w, int size) {
    if (size <= 0)
        return;
    QFont f = w->font();
    // The early return needs both the right size and a font set on the widget itself. An inherited
    // font of the same size is still set, which fixes it on the widget, so later font changes of
    // the parent no longer reach it.
    if (f.pointSize() == size && w->testAttribute(Qt::WA_SetFont))
        return;
    f.setPointSize(size);
    w->setFont(f);
}

// Goes depth first: a panel is styled before the buttons inside it. A child window is skipped
// along with everything under it, and so is a non-widget child.
void walk(const TVelmorThemesMan& man, const QObject* parent) {
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        // A window inside this one is themed as its own window when it is shown.
        if (w->isWindow())
            continue;
        if (auto* b = qobject_cast<TVelmorButton*>(w))
            man.ApplyToButton(b);
        else if (auto* p = qobject_cast<TVelmorPanel*>(w))
            man.ApplyToPanel(p);
        walk(man, w);
    }
}

// Position of name in list, compared without case; -1 when absent or empty.
int indexOf(const QStringList& list, const QString& name) {
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        if (QString::compare(list[i], name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString roleKey(const QString& role) { return role.isEmpty() ? QStringLiteral("*") : role; }

} // namespace

// Throws before touching any state, so the first manager stays registered. Without an application
// object at this point, no filter is installed and shown windows are not themed by it.
TVelmorThemesMan::TVelmorThemesMan(QObject* owner) : QObject(owner) {
    if (g_instance)
        throw InstanceError();
    folder_ = POSUtils::AppFolder();
    g_instance = this;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TVelmorThemesMan::~TVelmorThemesMan() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (g_instance == this)
        g_instance = nullptr;
}

void TVelmorThemesMan::SetDirectory(const QString& directory) {
    directory_ = directory;
    folder_ = agFileUtils::IncludeTrailingBackslash(agFileUtils::ExpandRelativePath(directory, POSUtils::AppFolder()));
    // The loaded records are not reloaded. ThemeIndex becomes -1 when the new folder does not list
    // the current name.
    readThemeList();
}

void TVelmorThemesMan::readThemeList() {
    files_ = Themes::ListThemeFiles(folder_);
    themesList_.clear();
    for (const Themes::ThemeFileEntry& e : files_) {
        // Duplicates are dropped without regard to case, keeping the spelling of the first file:
        // a.thm "Ocean" and b.thm "ocean" list only "Ocean".
        if (!themesList_.contains(e.name, Qt::CaseInsensitive))
            themesList_ << e.name;
    }
    std::stable_sort(themesList_.begin(), themesList_.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    themeIndex_ = indexOf(themesList_, themeName_);
}

void TVelmorThemesMan::SetThemeName(const QString& name) {
    const int index = indexOf(themesList_, name);
    if (index < 0)
        return;
    // The name is stored as passed, so its case may differ from ThemesList; ThemeFilePath matches
    // without case. Records must be loaded before ApplyToAllForms reads them.
    themeName_ = name;
    themeIndex_ = index;
    loadTheme();
    ApplyToAllForms();
}

void TVelmorThemesMan::SetThemeIndex(int index) {
    if (index < 0 || index >= themesList_.size())
        return;
    SetThemeName(themesList_[index]);
}

QString TVelmorThemesMan::ThemeFilePath() const {
    if (themeName_.isEmpty())
        return {};
    // files_ is in file-name order, so the first file naming the theme wins.
    for (const Themes::ThemeFileEntry& e : files_) {
        if (QString::compare(e.name, themeName_, Qt::CaseInsensitive) == 0)
            return folder_ + e.fileName;
    }
    return {};
}

void TVelmorThemesMan::loadTheme() {
    const QString path = ThemeFilePath();
    // A file gone since the list was read: the theme loaded before stays.
    if (path.isEmpty() || !QFileInfo::exists(agFileUtils::LocalPath(path)))
        return;
    // A file that exists but cannot be read or deciphered parses to no records. ApplyToForm then
    // does nothing, so windows keep their current look.
    Themes::ThemeParse parse = Themes::ParseThemeText(Themes::ReadThemeText(path));
    records_ = std::move(parse.records);
    if (parse.error) {
        // The blocks before the bad value stay in force; the program goes on.
        Services::Prompt().error(QString(), Tr(8801, "The theme file \"%1\" holds a value that is not a number: "
                                                     "%2=%3. The theme is used only up to the block before it.")
                                                .arg(QDir::toNativeSeparators(agFileUtils::LocalPath(path)),
                                                     parse.error->key, parse.error->value));
    }
}

void TVelmorThemesMan::ApplyToButton(TVelmorButton* b) const {
    const QString key = roleKey(b->Role());
    // Every matching record applies in file order, so a later block for the same role overrides an
    // earlier one field by field. Records without a role never match.
    for (const Themes::TButtonClass& r : records_.buttons) {
        if (!r.Role || *r.Role != key)
            continue;
        if (r.Color) {
            // The bevel, hot-track and pressed colours follow the face colour unless named as well.
            const ColorRef shadow = VCLUtils::AdjustColorBrightness(*r.Color, -20);
            b->SetColor(*r.Color);
            b->SetShadowColor(shadow);
            b->SetLightColor(VCLUtils::AdjustColorBrightness(*r.Color, 20));
            b->SetHotTrackColor(VCLUtils::AdjustColorBrightness(*r.Color, 30));
            b->SetColorWhenDown(shadow);
        }
        if (r.FontSize)
            setPointSize(b, *r.FontSize);
        if (r.CornerRadious)
            b->SetCornerRadious(*r.CornerRadious);
        if (r.Altitude)
            b->SetAltitude(*r.Altitude);
        if (r.Alignment)
            b->SetAlignment(*r.Alignment);
        if (r.Flat)
            b->SetFlat(*r.Flat);
        if (r.UseHotTrackFont)
            b->SetUseHotTrackFont(*r.UseHotTrackFont);
        // Named colours come after the derived ones, so they win whatever their order in the file.
        if (r.ShadowColor)
            b->SetShadowColor(*r.ShadowColor);
        if (r.ColorWhenDown)
            b->SetColorWhenDown(*r.ColorWhenDown);
        if (r.HotTrackColor)
            b->SetHotTrackColor(*r.HotTrackColor);
        if (r.LightColor)
            b->SetLightColor(*r.LightColor);
        if (r.Style)
            b->SetStyle(*r.Style);
    }
}

void TVelmorThemesMan::ApplyToPanel(TVelmorPanel* p) const {
    const QString key = roleKey(p->Role());
    for (const Themes::TPanelClass& r : records_.panels) {
        if (!r.Role || *r.Role != key)
            continue;
        if (r.Color)
            p->SetColor(*r.Color);
        if (r.FontSize)
            setPointSize(p, *r.FontSize);
        if (r.StartColor)
            p->SetStartColor(*r.StartColor);
        if (r.EndColor)
            p->SetEndColor(*r.EndColor);
        if (r.GradientStyle)
            p->SetGradientStyle(TVelmorPanel::TGradientStyle(*r.GradientStyle));
        if (r.SlopePosition)
            p->SetSlopePosition(*r.SlopePosition);
        if (r.SlopeSize)
            p->SetSlopeSize(*r.SlopeSize);
    }
}

void TVelmorThemesMan::ApplyToForm(QWidget* form) const {
    if (!form || records_.empty())
        return;
    if (auto* b = qobject_cast<TVelmorButton*>(form))
        ApplyToButton(b);
    else if (auto* p = qobject_cast<TVelmorPanel*>(form))
        ApplyToPanel(p);
    walk(*this, form);
}

void TVelmorThemesMan::ApplyToAllForms() const {
    // topLevelWidgets includes hidden windows, so they are ready when shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (isFormWindow(w))
            ApplyToForm(w);
    }
}

bool TVelmorThemesMan::eventFilter(QObject* watched, QEvent* event) {
    // Before the window appears: its show event comes before the window is mapped. A page inside the
    // main window is shown by the page model, which makes it current first.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (isFormWindow(w) || w == POSUtils::CurrentPage())
            ApplyToForm(w);
    }
    return false;
}

namespace VelmorThemesMan {

TVelmorThemesMan* ThemesMan() { return g_instance; }

void ApplyThemeToForm(QWidget* form) {
    if (g_instance)
        g_instance->ApplyToForm(form);
}

} // namespace VelmorThemesMan
