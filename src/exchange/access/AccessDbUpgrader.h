#pragma once
// Brings the staging copy of an old Access database to Access version 56, the layout the conversion
// reads: one step per version, each step in one transaction of its own and the version recorded in
// it. Plain Jet statements that fail are collected and the step goes on; an error in a row procedure
// or a parameterised statement ends the upgrade with that error. The .mdb itself is never written,
// so a failed upgrade leaves the file as it was and a second run starts again from its own version.
// No widgets here: AccessDbUpgraderForm shows the collected errors.

#include <QString>
#include <QVariantMap>

namespace Access {

class AccessStaging;

inline constexpr int kAccessTargetVersion = 56;

// How a statement of a step runs.
enum class StatementKind {
    Plain, // a Jet statement; an error is collected and the step goes on
    Restaurant, // a plain statement run only in the restaurant flavour (0)
    Formatted, // a plain statement whose "%d" take integers the upgrade computed itself
    Parameterised, // a statement with bound values; an error ends the upgrade
    Procedure, // a row procedure in code; an error ends the upgrade
};

// The row procedures, by the step that runs them.
enum class RowProcedure {
    None,
    EndDates, // 9: edate takes the date of sdate, keeps its own time; a failing row is skipped
    MenuItemPrices, // 22
    ModifierPrices, // 22
    PaymentsFromOrders, // 24
    MostFrequentWorkstation, // 27
    PaymentDrawers, // 45
    ClosedPaymentDrawers, // 48
    OrderDiscounts, // 51: the order discount's rate on undiscounted orders
    DiscountsFromTotals, // 51: subtotal - total (+ the taxes when prices exclude them)
};

struct UpgradeStatement {
    int step;
    StatementKind kind;
    // The Jet text; for a procedure the rows it reads (and rowJet what it runs per row).
    const char* jet;
    RowProcedure procedure = RowProcedure::None;
    const char* rowJet = nullptr;
};

// Every statement of steps 2 to 56, in the order they run.
const UpgradeStatement* UpgradeStatements(int* count);

class TAccessDbUpgrader {
public:
    // The staging is not owned and must outlive the upgrader. The product line and the setting
    // "TaxesAreIncluded" are taken here from the running program.
    explicit TAccessDbUpgrader(AccessStaging& staging);

    // The version recorded in DbInfo: 1 without a table named exactly "DbInfo"; else the whole
    // trimmed text of the version row as an integer. -1 with a message when that is no integer.
    int ReadDbVersion(QString* error);

    // Reads the version and, when it is 55 or below, upgrades to 56. False with the message when the
    // version cannot be read or a row procedure or parameterised statement failed.
    bool UpgradeDatabase(QString* error);
    // Versions start+1 .. target in rising order; pending window events run between versions.
    bool UpgradeDatabase(int startVersion, int targetVersion, QString* error);
    // One version in one transaction, recorded when above 2. False ends the upgrade (nothing of
    // that version kept).
    bool UpgradeStep(int version, QString* error);

    // Plain statements' errors of the last UpgradeDatabase, each as LF + message; empty when none.
    QString CollectedErrors() const { return m_errors; }

private:
    void ExecSql(const QString& jet);
    void WriteDbVersion(int version);
    bool runProcedure(const UpgradeStatement& s, QString* error);

    AccessStaging& m_staging;
    QString m_errors;
    int m_flavour = 1;
    bool m_taxesIncluded = false;
};

// The message of the collected errors (texts 690 and 691 with the support address); empty when
// there were none.
QString AccessUpgradeErrorMessage(const QString& collectedErrors);

} // namespace Access
