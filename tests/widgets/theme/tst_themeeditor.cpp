/*
 * Checks the theme editor dialog: its fixed layout, opening the current theme's file as stored,
 * saving the memo without applying it, a failed save that leaves the old file whole, and the
 * message shown when no theme is chosen. ShowThemeEditor blocks while the editor is modal, so
 * withShownEditor polls for the editor, runs the test's work on it, and rejects it. init gives
 * each test a fresh temporary folder, and FileSizeLimit makes writes fail as on a full disk.
 */
#include "widgets/theme/ThemeEditorForm.h"

#include "core/crypto/Cipher.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/theme/VelmorThemesMan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets a file-size limit for the scope: writes beyond it fail as on a full disk, also for root.
class FileSizeLimit {
public:
    // The old limit is saved so the destructor can restore it. SIGXFSZ is ignored, so a write past
    // the limit returns an error instead of killing the process. ok_ records whether the new soft
    // limit took effect.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        l.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Runs work on the editor once it is shown modally, then closes it; true when an editor was shown.
bool withShownEditor(const std::function<void(TfrmThemeEditor&)>& work) {
    // The timer fires every 10 ms inside the editor's modal loop. When a message is shown instead
    // of the editor, the poll never finds an editor, ShowThemeEditor returns, and shown stays
    // false.
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<TfrmThemeEditor*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        poll.stop();
        shown = true;
        work(*editor);
        editor->reject();
    });
    poll.start();
    ThemeEditor::ShowThemeEditor();
    return shown;
}

// The theme text uses CR LF line ends and ends with one, which the memo and save checks depend on.
const QByteArray kTheme = "[roles]\r\nThemeName=Sea\r\nclass=button\r\nrole=*\r\ncolor=navy\r\n";

} // namespace

class TestThemeEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

private slots:
    // init runs before every test, so each test writes its theme files into an empty folder.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void layout() {
        TfrmThemeEditor editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("Theme Editor"));
        QCOMPARE(editor.size(), QSize(571, 580));
        QCOMPARE(editor.btnSave->objectName(), QStringLiteral("btnSave"));
        QCOMPARE(editor.btnSave->Caption(), QStringLiteral("Save"));
        QCOMPARE(editor.mmoBody->objectName(), QStringLiteral("mmoBody"));
        QCOMPARE(editor.mmoBody->font().pixelSize(), 13);
        QVERIFY(editor.mmoBody->font().families().contains(QStringLiteral("Liberation Mono")));
        QCOMPARE(editor.mmoBody->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    // The current theme's file as stored; Save writes the memo back without applying it; choosing the
    // theme again shows the change.
    void editsAndSavesTheCurrentTheme() {
        write(path("sea.thm"), kTheme);
        // The second theme is stored enciphered under the themes' key, so its file bytes are not
        // the plain theme text.
        write(path("secret.thm"), Cipher::EncipherWithDigest(Themes::ThemeKey(), "[roles]\r\nThemeName=Secret\r\n"));
        QWidget form;
        // The button lives on a form so that the manager's theme applies to it. Its colour shows
        // which theme content is in effect.
        auto* b = new TVelmorButton(&form);
        TVelmorThemesMan man;
        man.SetDirectory(dir_->path());
        man.SetThemeName("Sea");

        const bool shown = withShownEditor([&](TfrmThemeEditor& e) {
            TestSupport::SaveScreenshot(&e, QStringLiteral("theme-editor"));
            QCOMPARE(e.FileName(), path("sea.thm"));
            // The memo shows the file with LF line ends and without the final line end.
            QCOMPARE(e.mmoBody->toPlainText(), QString::fromLatin1(kTheme).replace("\r\n", "\n").chopped(1));
            e.mmoBody->setPlainText(e.mmoBody->toPlainText().replace("navy", "maroon"));
            QVERIFY(e.btnSaveClick());
        });
        QVERIFY(shown);
        // The saved file has CR LF line ends again and a final line end, byte for byte like the
        // original apart from the edited colour.
        QCOMPARE(readAll(path("sea.thm")), QByteArray(kTheme).replace("navy", "maroon"));
        // Only the two theme files remain, so saving leaves no other file in the folder.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({"sea.thm", "secret.thm"}));
        // The button still carries the colour loaded before the edit. The new colour appears only
        // after the theme is chosen again.
        QCOMPARE(b->Color().value(), 0x800000u); // saving does not apply
        man.SetThemeName("Sea");
        QCOMPARE(b->Color().value(), 0x000080u);

        // An enciphered theme shows its cipher text.
        man.SetThemeName("Secret");
        // For the enciphered theme, the memo holds the stored bytes unchanged and does not
        // decipher them.
        QVERIFY(withShownEditor(
            [&](TfrmThemeEditor& e) { QCOMPARE(e.mmoBody->toPlainText().toLatin1(), readAll(path("secret.thm"))); }));
    }

    // A save that cannot be written (full disk) says why and leaves the old file whole, with nothing
    // left behind.
    void failedSaveKeepsTheFile() {
        write(path("sea.thm"), kTheme);
        TVelmorThemesMan man;
        man.SetDirectory(dir_->path());
        man.SetThemeName("Sea");
        TestSupport::RecordingPrompt prompt;
        const bool shown = withShownEditor([&](TfrmThemeEditor& e) {
            // The 4000 added characters push the file past the 1024-byte limit set below, so the
            // write must fail.
            e.mmoBody->appendPlainText(QString(4000, QLatin1Char('x')));
            bool saved = true;
            {
                FileSizeLimit limit(1024);
                QVERIFY(limit.ok());
                saved = e.btnSaveClick();
            }
            QVERIFY(!saved);
        });
        QVERIFY(shown);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(path("sea.thm")), qPrintable(prompt.errors[0]));
        QCOMPARE(readAll(path("sea.thm")), kTheme);
        // QDir::Hidden is included so that a leftover hidden temporary file would also fail the
        // comparison.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"sea.thm"}));
    }

    // No manager, or no theme chosen: a message instead of the editor.
    void noCurrentTheme() {
        TestSupport::RecordingPrompt prompt;
        // The first call has no manager at all, and the second has a manager with a folder but no
        // theme name. Each records one error, so two in total.
        QVERIFY(!withShownEditor([](TfrmThemeEditor&) {}));
        TVelmorThemesMan man;
        man.SetDirectory(dir_->path());
        QVERIFY(!withShownEditor([](TfrmThemeEditor&) {}));
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors[0], QStringLiteral("No colour theme is chosen, so there is no theme file to edit."));
    }
};

QTEST_MAIN(TestThemeEditor)
#include "tst_themeeditor.moc"
