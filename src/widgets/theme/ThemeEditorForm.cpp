/*
 * Shows a theme file as plain text in a monospaced editor below a top panel that holds a Save
 * button. ShowThemeEditor finds the current theme's file through the themes manager, loads it with
 * LoadFile and runs the dialog modally. LoadFile must succeed before Save, because Save writes to
 * the path it stored, and errors from either step are shown through the prompt service.
 */
#include "widgets/theme/ThemeEditorForm.h"

#include "core/services/Prompt.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/theme/ThemeEditorLogic.h"
#include "widgets/theme/VelmorThemesMan.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 571;
constexpr int kHeight = 580;
constexpr int kTopHeight = 41;
} // namespace

TfrmThemeEditor::TfrmThemeEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmThemeEditor"));
    setWindowTitle(QStringLiteral("Theme Editor"));
    agTranslator::SetTextTag(this, 349);
    resize(kWidth, kHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlTop = new TVelmorPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // The top panel has a fixed height of 41, and the Save button is placed at absolute
    // coordinates inside it.
    pnlTop->setFixedHeight(kTopHeight);
    btnSave = new TVelmorButton(pnlTop);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->SetCaption(QStringLiteral("Save"));
    agTranslator::SetTextTag(btnSave, 8800);
    btnSave->setGeometry(8, 8, 75, 25);
    connect(btnSave, &TVelmorButton::clicked, this, [this] { btnSaveClick(); });
    column->addWidget(pnlTop);

    mmoBody = new QPlainTextEdit(this);
    mmoBody->setObjectName(QStringLiteral("mmoBody"));
    // Theme files line up in columns: the fixed-width face the order screen uses for "Courier New".
    TextFont face;
    face.face = QStringLiteral("Courier New");
    face.pitch = 2;
    // Builds the "Courier New" face through TextFont, then adds a monospace hint and a 13-pixel
    // size.
    QFont f = face.toQFont();
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    mmoBody->setFont(f);
    // Lines are not wrapped, so the columns stay aligned and long lines scroll sideways.
    mmoBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(mmoBody, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

bool TfrmThemeEditor::LoadFile(const QString& path, QString* error) {
    const std::optional<QStringList> lines = ThemeEditor::LoadThemeLines(path, error);
    if (!lines)
        return false;
    // The path is kept only after the file has loaded, and Save writes back to it.
    fileName_ = path;
    mmoBody->setPlainText(lines->join(QLatin1Char('\n')));
    return true;
}

bool TfrmThemeEditor::btnSaveClick() {
    QString error;
    // Splits on newlines, so each editor line becomes one theme line.
    if (ThemeEditor::SaveThemeLines(fileName_, mmoBody->toPlainText().split(QLatin1Char('\n')), &error))
        return true;
    Services::Prompt().error(QString(), error);
    return false;
}

namespace ThemeEditor {

void ShowThemeEditor(QWidget* parent) {
    const TVelmorThemesMan* man = VelmorThemesMan::ThemesMan();
    const QString path = man ? man->ThemeFilePath() : QString();
    // An error is shown when no themes manager exists or it reports no file path.
    if (path.isEmpty()) {
        Services::Prompt().error(QString(), Tr(8802, "No colour theme is chosen, so there is no theme file to edit."));
        return;
    }
    TfrmThemeEditor editor(parent);
    QString error;
    if (!editor.LoadFile(path, &error)) {
        Services::Prompt().error(QString(), error);
        return;
    }
    editor.exec();
}

} // namespace ThemeEditor
