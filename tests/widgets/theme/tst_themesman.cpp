#include "widgets/theme/VelmorThemesMan.h"

#include "core/state/Flavour.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

void write(const QString& path, const QStringList& lines) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.join("\r\n").toUtf8() + "\r\n");
}

TVelmorButton* button(QWidget* parent, const QString& name, const QString& role) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(name);
    b->SetRole(role);
    return b;
}

TVelmorPanel* panel(QWidget* parent, const QString& name, const QString& role) {
    auto* p = new TVelmorPanel(parent);
    p->setObjectName(name);
    p->SetRole(role);
    return p;
}

quint32 value(ColorRef c) { return c.value(); }

class PageHost : public POSUtils::IPageHost {
public:
    QWidget window;
    QWidget* client = new QWidget(&window);
    PageHost() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(client);
        new QVBoxLayout(client);
        window.resize(400, 300);
        previous = POSUtils::SetPageHost(this);
    }
    ~PageHost() override {
        POSUtils::ResetCurrentPage();
        POSUtils::SetPageHost(previous);
    }
    QWidget* ClientPanel() override { return client; }
    void SetHeaderText(const QString&) override {}
    POSUtils::IPageHost* previous = nullptr;
};

} // namespace

class TestThemesMan : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

    // A manager on the test's folder with the theme files given.
    std::unique_ptr<TVelmorThemesMan> manager() {
        auto m = std::make_unique<TVelmorThemesMan>();
        m->SetDirectory(dir_->path());
        return m;
    }

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void onlyOneInstance() {
        QVERIFY(!VelmorThemesMan::ThemesMan());
        {
            TVelmorThemesMan first;
            QCOMPARE(VelmorThemesMan::ThemesMan(), &first);
            try {
                TVelmorThemesMan second;
                QFAIL("a second manager was made");
            } catch (const TVelmorThemesMan::InstanceError& e) {
                QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Only one instance of ThemesMan is allowed"));
            }
            QCOMPARE(VelmorThemesMan::ThemesMan(), &first);
        }
        QVERIFY(!VelmorThemesMan::ThemesMan());
        QWidget w; // without a manager nothing happens
        VelmorThemesMan::ApplyThemeToForm(&w);
    }

    // The list: sorted without case, each name once; the first file found (in file-name order) is the
    // theme's file; names compare without case; anything not listed changes nothing.
    void listingAndChoosing() {
        QVERIFY(QDir(dir_->path()).mkdir("Themes"));
        write(path("Themes/a.thm"), {"[roles]", "ThemeName=beta", "class=button", "role=*", "color=red"});
        write(path("Themes/b.thm"), {"[roles]", "ThemeName=Alpha", "class=button", "role=*", "color=lime"});
        write(path("Themes/c.thm"), {"[roles]", "ThemeName=BETA", "class=button", "role=*", "color=blue"});
        const QString appFolder = POSUtils::AppFolder();
        POSUtils::SetAppFolder(dir_->path());
        TVelmorThemesMan m;
        QCOMPARE(m.FolderPath(), POSUtils::AppFolder());
        m.SetDirectory(QStringLiteral("\\Themes"));
        POSUtils::SetAppFolder(appFolder);
        QCOMPARE(m.Directory(), QStringLiteral("\\Themes"));
        QCOMPARE(m.FolderPath(), dir_->path() + "/Themes/");
        QCOMPARE(m.ThemesList(), QStringList({"Alpha", "beta"}));
        QCOMPARE(m.ThemeIndex(), -1);
        QCOMPARE(m.ThemeFilePath(), QString());

        m.SetThemeName("ALPHA");
        QCOMPARE(m.ThemeName(), QStringLiteral("ALPHA"));
        QCOMPARE(m.ThemeIndex(), 0);
        QCOMPARE(m.Records().buttons.at(0).Color.value().value(), 0x00FF00u);
        m.SetThemeName("gamma");
        m.SetThemeIndex(2);
        m.SetThemeIndex(-1);
        QCOMPARE(m.ThemeName(), QStringLiteral("ALPHA"));
        QCOMPARE(m.ThemeIndex(), 0);

        m.SetThemeIndex(1);
        QCOMPARE(m.ThemeName(), QStringLiteral("beta"));
        QCOMPARE(m.ThemeFilePath(), dir_->path() + "/Themes/a.thm");
        QCOMPARE(m.Records().buttons.at(0).Color.value().value(), 0x0000FFu);
    }

    // Derived colours first, then the named values in their fixed order; roles compare exactly after the
    // file's lower-casing; the last matching record wins; what no record names stays.
    void applyingToButtons() {
        write(path("t.thm"),
              {"[roles]",         "ThemeName=T",     "class=button", "lightcolor=white", "color=#336699",
               "role=Header",     "class=button",    "role=*",       "color=red",        "altitude=2",
               "class=button",    "role=*",          "altitude=6",   "fontsize=14",      "style=tool",
               "cornerradious=3", "alignment=right", "flat=true",    "usehtfont=true",   "shadowcolor=navy",
               "class=button",    "color=lime"});
        QWidget form;
        TVelmorButton* header = button(&form, "header", "header");
        header->SetAltitude(20);
        TVelmorButton* upper = button(&form, "upper", "Header");
        TVelmorButton* plain = button(&form, "plain", "");
        TVelmorButton* other = button(&form, "other", "other");
        auto m = manager();
        m->SetThemeName("T");

        QCOMPARE(value(header->Color()), 0x996633u);
        QCOMPARE(value(header->LightColor()), 0xFFFFFFu);
        QCOMPARE(value(header->ShadowColor()), 0x663300u);
        QCOMPARE(value(header->ColorWhenDown()), 0x663300u);
        QCOMPARE(value(header->HotTrackColor()), 0xE6B380u);
        QCOMPARE(header->Altitude(), 20);

        for (TVelmorButton* b : {upper, other}) {
            QCOMPARE(value(b->Color()), Colors::clBtnFace.value());
            QCOMPARE(value(b->LightColor()), 0xFFFFFFu);
            QCOMPARE(value(b->ColorWhenDown()), Colors::clNone.value());
            QCOMPARE(b->Style(), VelmorButtons::bsNormal);
        }

        QCOMPARE(value(plain->Color()), 0x0000FFu);
        QCOMPARE(value(plain->ShadowColor()), 0x800000u); // named, so it wins over the derived one
        QCOMPARE(value(plain->ColorWhenDown()), 0x0000CCu); // derived: red less 51
        QCOMPARE(value(plain->LightColor()), 0x3333FFu);
        QCOMPARE(value(plain->HotTrackColor()), 0x4D4DFFu);
        QCOMPARE(plain->Altitude(), 6);
        QCOMPARE(plain->font().pointSize(), 14);
        QCOMPARE(plain->Style(), VelmorButtons::bsTool);
        QCOMPARE(plain->CornerRadious(), 3);
        QCOMPARE(plain->Alignment(), VelmorButtons::taRightJustify);
        QVERIFY(plain->Flat());
        QVERIFY(plain->UseHotTrackFont());

        // Another theme sets only the colour: the rest stays as the first theme left it.
        write(path("u.thm"), {"[roles]", "ThemeName=U", "class=button", "role=*", "color=white", "flat=false"});
        m->SetDirectory(dir_->path());
        m->SetThemeName("U");
        QCOMPARE(value(plain->Color()), 0xFFFFFFu);
        QCOMPARE(value(plain->LightColor()), 0xFFFFFFu);
        QCOMPARE(plain->Altitude(), 6);
        QCOMPARE(plain->Style(), VelmorButtons::bsTool);
        QVERIFY(!plain->Flat());
    }

    void applyingToPanels() {
        write(path("t.thm"), {"[roles]", "ThemeName=T", "class=panel", "role=details", "color=silver",
                              "startcolor=white", "endcolor=navy", "gradientstyle=leftright", "slopeposition=150",
                              "slopesize=0", "fontsize=12", "class=panel", "role=*", "slopeposition=40", "slopesize=4",
                              "gradientstyle=topbottom", "class=label", "role=*", "color=red"});
        QWidget form;
        TVelmorPanel* details = panel(&form, "details", "details");
        details->SetSlopePosition(70);
        TVelmorPanel* plain = panel(&form, "plain", "");
        TVelmorButton* inside = button(plain, "inside", "details"); // a button does not take panel records
        auto m = manager();
        m->SetThemeName("T");
        QCOMPARE(value(details->Color()), 0xC0C0C0u);
        QCOMPARE(value(details->StartColor()), 0xFFFFFFu);
        QCOMPARE(value(details->EndColor()), 0x800000u);
        QCOMPARE(details->GradientStyle(), TVelmorPanel::gsLeftRight);
        QCOMPARE(details->SlopePosition(), 70); // 150 is refused by the panel
        QCOMPARE(details->SlopeSize(), 0); // so is 0
        QCOMPARE(details->font().pointSize(), 12);
        QCOMPARE(plain->SlopePosition(), 40);
        QCOMPARE(plain->SlopeSize(), 4);
        QCOMPARE(plain->GradientStyle(), TVelmorPanel::gsTopBottom);
        QCOMPARE(value(plain->Color()), Colors::clBtnFace.value());
        QCOMPARE(value(inside->Color()), Colors::clBtnFace.value());
        QCOMPARE(int(m->Records().labels.size()), 1); // read, never applied
    }

    // A window is themed each time it is shown, before it appears; a window inside it is left to its own
    // show; a theme change restyles every window at once, hidden ones too; the page model's page is
    // themed when it is shown.
    void themedWhenShown() {
        write(path("t.thm"), {"[roles]", "ThemeName=T", "class=button", "role=*", "color=#204080", "class=panel",
                              "role=header", "color=#e0e0ff", "startcolor=white", "gradientstyle=topbottom"});
        write(path("u.thm"), {"[roles]", "ThemeName=U", "class=button", "role=*", "color=#10a010"});
        QWidget form;
        form.resize(300, 200);
        auto* column = new QVBoxLayout(&form);
        TVelmorPanel* head = panel(&form, "pnlHeader", "header");
        column->addWidget(head);
        TVelmorButton* ok = button(&form, "btnOK", "");
        column->addWidget(ok);
        auto* inner = new QDialog(&form);
        TVelmorButton* innerButton = button(inner, "btnInner", "");

        auto m = manager();
        m->SetThemeName("T"); // before the window exists on screen: applied to the hidden window already
        ok->SetColor(Colors::clBtnFace);
        head->SetColor(Colors::clBtnFace);
        innerButton->SetColor(Colors::clBtnFace);

        // The colour is in place when the window first paints.
        ColorRef painted = Colors::clNone;
        struct PaintSpy : QObject {
            TVelmorButton* b;
            ColorRef* seen;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (o == b && e->type() == QEvent::Paint && seen->isNone())
                    *seen = b->Color();
                return false;
            }
        } spy;
        spy.b = ok;
        spy.seen = &painted;
        ok->installEventFilter(&spy);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!painted.isNone());
        QCOMPARE(value(painted), 0x804020u);
        QCOMPARE(value(head->Color()), 0xFFE0E0u);
        QCOMPARE(value(innerButton->Color()), Colors::clBtnFace.value()); // not shown yet: its own window
        inner->show();
        QVERIFY(QTest::qWaitForWindowExposed(inner));
        QCOMPARE(value(innerButton->Color()), 0x804020u);
        TestSupport::SaveScreenshot(&form, QStringLiteral("theme-shown"));

        // Hidden while the theme changes: restyled at once all the same.
        inner->hide();
        m->SetThemeName("U");
        QCOMPARE(value(ok->Color()), 0x10A010u);
        QCOMPARE(value(innerButton->Color()), 0x10A010u);
        // Shown a second time: themed again.
        innerButton->SetColor(Colors::clBtnFace);
        inner->show();
        QCOMPARE(value(innerButton->Color()), 0x10A010u);
        inner->hide();

        // A page of the main window, themed when the page model shows it.
        PageHost host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        auto* page = new QWidget;
        TVelmorButton* pageButton = button(page, "btnPage", "");
        auto* other = new QWidget;
        POSUtils::AdoptPage(page);
        POSUtils::AdoptPage(other);
        pageButton->SetColor(Colors::clBtnFace);
        POSUtils::ShowPage(page);
        QCOMPARE(value(pageButton->Color()), 0x10A010u);
        pageButton->SetColor(Colors::clBtnFace);
        POSUtils::ShowPage(other);
        QCOMPARE(value(pageButton->Color()), Colors::clBtnFace.value());
        POSUtils::ShowPage(page);
        QCOMPARE(value(pageButton->Color()), 0x10A010u);
    }

    // A value that is not a number: the blocks before it are applied, one message names the file and the
    // key, and nothing is thrown at the caller (the start-up goes on).
    void badNumberInATheme() {
        write(path("bad.thm"), {"[roles]", "ThemeName=Bad", "class=button", "role=*", "color=red", "class=panel",
                                "role=*", "slopesize=wide", "color=lime", "class=button", "role=*", "color=blue"});
        TestSupport::RecordingPrompt prompt;
        QWidget form;
        TVelmorButton* b = button(&form, "b", "");
        TVelmorPanel* p = panel(&form, "p", "");
        auto m = manager();
        m->SetThemeName("Bad");
        QCOMPARE(m->ThemeName(), QStringLiteral("Bad"));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(QDir::toNativeSeparators(path("bad.thm"))), qPrintable(prompt.errors[0]));
        QVERIFY2(prompt.errors[0].contains("slopesize=wide"), qPrintable(prompt.errors[0]));
        QCOMPARE(value(b->Color()), 0x0000FFu);
        QCOMPARE(value(p->Color()), Colors::clBtnFace.value());
        QCOMPARE(int(m->Records().buttons.size()), 1);
        QVERIFY(m->Records().panels.empty());
    }

    // A theme whose file went away since the list was read keeps the records loaded before.
    void vanishedFileKeepsTheTheme() {
        write(path("a.thm"), {"[roles]", "ThemeName=A", "class=button", "role=*", "color=red"});
        write(path("b.thm"), {"[roles]", "ThemeName=B", "class=button", "role=*", "color=lime"});
        auto m = manager();
        m->SetThemeName("A");
        QVERIFY(QFile::remove(path("b.thm")));
        m->SetThemeName("B");
        QCOMPARE(m->ThemeName(), QStringLiteral("B"));
        QCOMPARE(m->Records().buttons.at(0).Color.value().value(), 0x0000FFu);
    }
};

QTEST_MAIN(TestThemesMan)
#include "tst_themesman.moc"
