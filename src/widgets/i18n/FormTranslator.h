#pragma once
// Translation of windows from the active language file.
//
// How a window takes part:
// - Its language-file section is its original window class name ("TfrmLogin"), declared once per
//   window class with Q_CLASSINFO("velmorClass", "TfrmLogin") next to Q_OBJECT, or on one widget with
//   setProperty("velmorClass", "TfrmLogin") (SetFormClass); the property wins over the class info.
//   A window without either uses its C++ class name.
// - Its controls, actions and menus carry their design names as objectName (the keys of the
//   section) and may carry the int property "tag" (SetTextTag) with a text id of section "Strings",
//   used when the section has no entry for the name. A tag of 0 or below is not translated.
// - A value is "caption~hint"; a list value (tabs, pages, combo and list items, grid headers) is
//   "caption~hint|caption~hint|..." with empty items skipped.
//
// Windows are translated when they are shown (InstallFormTranslation) and all of them again when the
// language changes; pages shown inside the main window are translated by the page switch calling
// TranslateFormIfActive. A control that a language changed gets its designed texts back when a
// later language has no text for it.

#include <QString>

class QObject;
class QWidget;
class TagTranslator;

namespace agTranslator {

inline constexpr char kFormClassProperty[] = "velmorClass";
inline constexpr char kTagProperty[] = "tag";

void SetFormClass(QWidget* form, const QString& className);
void SetTextTag(QObject* component, int textId);

// The section name of a form: property, class info, else the C++ class name.
QString FormClassName(const QWidget* form);

// Translates the form's own caption and hint (key "Self" or its tag) and every control it holds;
// a nested form (a widget with its own class name, or a window) is translated with its own section.
// Does nothing while no language is listed, so designed texts stay.
void TranslateForm(const TagTranslator& translator, QWidget* form);

// Translates one control from section (its name, else its tag).
void TranslateComponent(const TagTranslator& translator, QObject* component, const QString& section);

// TranslateForm through the global translator; nothing when there is none.
void TranslateFormIfActive(QWidget* form);

// Every window of the application, shown or hidden.
void TranslateAllForms();

// Installs the application-wide show-event filter (a window is translated before it appears) and
// the re-translation of all windows when a language is activated. Needs a QApplication; calling it
// again does nothing.
void InstallFormTranslation();
void RemoveFormTranslation();

} // namespace agTranslator
