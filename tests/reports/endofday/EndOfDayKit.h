#pragma once
// What the end-of-day tests share: the fixed business day on a template copy, logged on at the Front
// till as the cashier, English money format, the receipt printer on a recording sink, scripted yes/no
// answers and recorded messages, and the preferences a test changes before it runs the close.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Codec8.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/RawPrintSink.h"
#include "reports/endofday/EndOfDayLogic.h"
#include "reports/xzout/XZOutReports.h"
#include "support/BusinessDay.h"
#include "support/ClosingTill.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace EndOfDayTest {

using TestSupport::ScriptedYesNo;

struct Shop : TestSupport::ClosingTill {
    EndOfDay::AfterClose savedSteps = EndOfDay::Steps();
    ~Shop() { EndOfDay::Steps() = savedSteps; }

    // Every payment and order raised to reconciled by one drawer per workstation, as two
    // reconciliations would leave them.
    void reconcileBothTills() {
        day.TakeDrawer(day.front, day.cashier, TestSupport::BusinessDay::At(17, 0), 81.55, 50);
        day.TakeDrawer(day.bar, day.barman, TestSupport::BusinessDay::At(17, 5), 8.91, 0);
    }

    // The printed documents as text.
    QStringList printed() const {
        QStringList docs;
        for (const auto& d : sink->documents) {
            QString text;
            for (const QByteArray& w : d.writes)
                text += Codec8::Decode(w);
            docs << text;
        }
        return docs;
    }

    // Every row of the tables the close writes, as text, to compare before and after.
    QString snapshot() {
        QString out;
        for (const char* sql :
             {"select zsiteid, workerid from zsite order by 1", "select zdrawerid, zsiteid from zdrawer order by 1",
              "select zmediacountid, zsiteid from zmediacount order by 1",
              "select orderpmntid, status, zsiteid from orderpmnt order by 1",
              "select orderid, status, zsiteid from sorder order by 1",
              "select ordertypeseqid, zsiteid from ordertypeseq order by 1",
              "select val from dbinfo where param = 'shortno'"}) {
            QSqlQuery q = Db::Sql::select(db(), QString::fromLatin1(sql));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }
};

// The dialog answered with the initial boxes, changed by a test's edit; counts the questions.
struct Answer {
    int asked = 0;
    EndOfDay::EndOfDayOptions shown;
    bool cancel = false;
    std::function<void(EndOfDay::EndOfDayOptions&)> edit;
    std::function<std::optional<EndOfDay::EndOfDayOptions>(const EndOfDay::EndOfDayOptions&)> fn() {
        return [this](const EndOfDay::EndOfDayOptions& o) -> std::optional<EndOfDay::EndOfDayOptions> {
            ++asked;
            shown = o;
            if (cancel)
                return std::nullopt;
            EndOfDay::EndOfDayOptions chosen = o;
            if (edit)
                edit(chosen);
            return chosen;
        };
    }
};

} // namespace EndOfDayTest
