#pragma once
// What the X/Z-out tests share: the fixed business day on a template copy, the state a report reads
// (log-on at the Front till, tax 1 and tips by payment on, English locale and money format), and
// golden files under tests/reports/xzout/golden (VELMOR_UPDATE_GOLDEN=1 writes them afresh).

#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "reports/xzout/XZOutBuilder.h"
#include "support/BusinessDay.h"
#include "support/TestDb.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

namespace XZOutTest {

inline QString GoldenPath(const QString& name) { return QStringLiteral(XZ_GOLDEN_DIR "/") + name; }

// Compares text with the golden file (its bytes as UTF-8, line ends as they are).
inline bool MatchesGolden(const QString& name, const QString& text, QString* why) {
    const QString path = GoldenPath(name);
    if (qEnvironmentVariableIsSet("VELMOR_UPDATE_GOLDEN")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(text.toUtf8());
        return true;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("missing golden file ") + path;
        return false;
    }
    const QString want = QString::fromUtf8(in.readAll());
    if (want == text)
        return true;
    const QStringList a = want.split(QStringLiteral("\r\n")), b = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            *why =
                QStringLiteral("%1 line %2:\n want [%3]\n got  [%4]").arg(name).arg(i + 1).arg(a.value(i), b.value(i));
            break;
        }
    return false;
}

#define XZ_GOLDEN(name, text)                                                                                          \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        QVERIFY2(XZOutTest::MatchesGolden(name, text, &why_), qPrintable(why_));                                       \
    } while (0)

// The state a report reads, for the test's lifetime.
struct Shop {
    TestSupport::TemplateCopy copy;
    TestSupport::BusinessDay day{copy.db()};
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSettings settingsScope;
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    POSUtils::ScopedFlavour flavour{0};

    Shop() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (!copy.ok())
            return;
        day.Build();
        POSUtils::LogOn().WorkstationId = day.front;
        POSUtils::LogOn().CurrentWorkerId = day.cashier;
        POSUtils::ProgramSettings& s = POSUtils::EditSettings();
        s.CalcTax[0] = true;
        s.CalcTips = true;
        s.TipsCalcMethod = 1;
    }
    Db::Database& db() { return copy.db(); }

    // The report settings of this shop (as XZOutSettings::Current() would take them).
    XZOutReports::XZOutSettings Settings() const {
        XZOutReports::XZOutSettings s;
        s.width = 38;
        s.flavour = 0;
        s.calcTax[0] = true;
        s.taxName[0] = QStringLiteral("Sales tax");
        s.calcTips = true;
        s.tipsName = QStringLiteral("Service charge");
        s.tipsCalcMethod = 1;
        s.till = {QStringLiteral("workstationid"), day.front};
        s.workstationId = day.front;
        s.workerId = day.cashier;
        s.today = TestSupport::BusinessDay::Day();
        return s;
    }
};

} // namespace XZOutTest
