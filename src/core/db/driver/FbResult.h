#pragma once
// One statement of an FbDriver connection: prepared once, executed any number of times with new
// bound values. Rows are converted to QVariants as they are fetched (blobs read at once, so nothing
// depends on the transaction afterwards).

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QSqlResult>
#include <QVariant>

#include <ibase.h>
#include <memory>
#include <vector>

namespace Db {

class FbDriver;

class FbResult : public QSqlResult {
public:
    explicit FbResult(const FbDriver* driver);
    ~FbResult() override;

    // An isc_stmt_handle*.
    QVariant handle() const override;

    // A select run outside an explicit transaction reads in a read-only transaction of its own (other
    // statements, and selects with blob parameters, which are written first, keep a read-write one).
    // Cheaper to start and end, and a cursor left open while a list is scrolled holds back no garbage
    // collection. A select from a procedure that writes would fail this way: for lists only.
    void setReadOnly(bool on) { m_readOnly = on; }

protected:
    bool reset(const QString& query) override;
    bool prepare(const QString& query) override;
    bool exec() override;
    QVariant data(int index) override;
    bool isNull(int index) override;
    bool fetch(int index) override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    friend class FbDriver;

    // The declared type of a parameter, as described at prepare.
    struct ParamType {
        short type = 0; // without the nullable bit
        short scale = 0;
        short subType = 0;
        short length = 0;
    };
    // What one parameter points at while the statement runs.
    struct ParamValue {
        union {
            ISC_INT64 i64 = 0;
            double f64;
            ISC_QUAD quad;
            ISC_TIMESTAMP ts;
            ISC_DATE date;
            ISC_TIME time;
            FB_BOOLEAN boolean;
        };
        QByteArray bytes;
        short ind = 0;
    };

    FbDriver* fbDriver() const;
    bool execute(bool withParams);
    bool bindParams(isc_tr_handle* tr);
    bool bindOne(int index, const QVariant& value, isc_tr_handle* tr);
    bool writeBlob(const QByteArray& data, ISC_QUAD* id, isc_tr_handle* tr);
    bool readBlob(const ISC_QUAD& id, isc_tr_handle* tr, QByteArray* out);
    bool readRow(QVariantList* row, isc_tr_handle* tr);
    bool fetchRow();
    bool describe();
    bool describeParamsFromInfo();
    bool describeParamsFromSqlda();
    void layOutOutput();
    // Leaves the current result set: closes an open cursor and ends the statement's own transaction.
    void endResultSet(bool commit);
    void clearRun();
    bool finishOwnTransaction(bool commit, ISC_STATUS* status = nullptr);
    bool startOwnTransaction(bool readOnly, ISC_STATUS* status);
    bool readsOnly() const;
    int askRowCount();
    // The driver is closing or ending its transaction: let go of what belongs to the connection.
    void releaseForClose();
    void explicitTransactionEnding();
    void setFbError(const QString& operation, const ISC_STATUS* status,
                    QSqlError::ErrorType type = QSqlError::StatementError);
    void setPlainError(const QString& text, QSqlError::ErrorType type = QSqlError::StatementError);

    QElapsedTimer m_waitTimer; // since the current execute or fetch began (a lock wait ends it)
    isc_stmt_handle m_stmt = 0;
    isc_tr_handle m_ownTr = 0; // auto-commit transaction while no explicit one is open
    bool m_ownTrUsed = false; // m_ownTr ran a statement (not merely the prepare)
    bool m_ownTrReadOnly = false; // m_ownTr was started read-only
    bool m_readOnly = false; // selects read in read-only transactions
    bool m_cursorOpen = false;
    bool m_cursorOnExplicit = false; // the open cursor belongs to the driver's explicit transaction
    bool m_transactionEnded = false; // the explicit transaction ended under an open cursor
    bool m_pendingRow = false; // RETURNING values waiting for next()
    bool m_prepared = false;
    bool m_scroll = false; // rows kept for moving back (not forward-only at exec)
    int m_stmtType = 0;
    int m_rowsAffected = -2; // -2: not asked yet

    std::unique_ptr<char[]> m_inArea, m_outArea;
    XSQLDA* m_in = nullptr;
    XSQLDA* m_out = nullptr;
    std::vector<ParamType> m_paramTypes;
    std::vector<ParamValue> m_params;
    std::vector<char> m_nullBuffer; // data of NULL parameters
    std::vector<char> m_outBuffer;
    std::vector<short> m_outNulls;

    QVariantList m_row; // current row when forward-only
    QVariantList m_pending; // the RETURNING row until next() takes it
    QList<QVariantList> m_rows; // every fetched row when scrolling is allowed
};

// Marks a query of this driver for reading in read-only transactions (see FbResult::setReadOnly); a
// query of another driver is left as it is.
void SetReadOnlySelects(QSqlQuery& query, bool on = true);

} // namespace Db
