#pragma once
// The theme editor: the current theme file as plain text in a fixed-width memo, saved with Save. Saving
// neither reloads nor applies the theme (choosing the theme again does); the text is shown and saved as
// stored, so an enciphered theme shows its cipher text.

#include <QDialog>

class QPlainTextEdit;
class TVelmorButton;
class TVelmorPanel;

class TfrmThemeEditor : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmThemeEditor")
public:
    explicit TfrmThemeEditor(QWidget* parent = nullptr);

    // Puts the file's text into the memo; false, with a translated message in error, when it cannot be
    // read.
    bool LoadFile(const QString& path, QString* error = nullptr);
    QString FileName() const { return fileName_; }

    // Writes the memo over the file (temporary file, then rename); a failure is shown and leaves the file.
    bool btnSaveClick();

    TVelmorPanel* pnlTop;
    TVelmorButton* btnSave;
    QPlainTextEdit* mmoBody;

private:
    QString fileName_;
};

namespace ThemeEditor {

// Opens the current theme's file in the editor, modally. Without a current theme, or when its file
// cannot be read, a message says so and the editor is not shown.
void ShowThemeEditor(QWidget* parent = nullptr);

} // namespace ThemeEditor
