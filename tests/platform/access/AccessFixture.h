#pragma once
// The small Access database the tests write at every run (tests/support/mdbwriter): an Order table
// named like the Jet keyword, text with non-Latin characters, money at the edges of four places,
// dates, Yes/No, memo and binary values, empty and null values, rows stored out of key order.

#include "support/mdbwriter/MdbWriter.h"

#include <QString>

namespace AccessFixture {

inline QString Description() {
    return QStringLiteral(
        "table Order\n"
        "column ORDERID counter\n"
        "column ORDERNO long\n"
        "column STATUS byte\n"
        "column TOTAL money\n"
        "column SDATE date\n"
        "column ISTAXFREE bool\n"
        "column ADDRESS text 250\n"
        "column NOTES memo\n"
        "column DISC_PERC single\n"
        "row 3\t3\t1\t99999999.9999\t2011-03-04T23:59:59\t1\tΘεσσαλονίκη 3 – “Ελλάς”\tline one\\nline two\t12.5\n"
        "row 1\t1\t1\t1.0005\t2009-12-31T08:15:00\t0\t\t\\N\t1.1\n"
        "row 2\t2\t2\t-0.0001\t\\N\t0\t\\N\tmemo €\t\\N\n"
        "row 4\t\\N\t\\N\t2.675\t1899-12-29T06:00:00\t1\tplain ascii\t\t0\n"
        "table Item\n"
        "column ITEMID counter\n"
        "column NAME text 100\n"
        "column CODE text 20\n"
        "column PRICE money\n"
        "column QTY int\n"
        "column PICTURE binary\n"
        "row 1\tCoffee\tC1\t2.5000\t-3\t00ff10\n"
        "row 2\tTea \"green\"\t\\N\t0\t32767\t\\N\n"
        "table DbInfo\n"
        "column dbinfoid counter\n"
        "column param text 50\n"
        "column val text 50\n"
        "row 1\tversion   \t55   \n");
}

inline bool Write(const QString& path, QString* error) {
    return MdbWriter::WriteFromDescription(Description(), path, error);
}

} // namespace AccessFixture
