#!/usr/bin/env python3
"""The layer check itself: a small src/ tree, one planted include at a time, and what it must say."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The headers the planted includes point at (quoted ones must exist only to be found beside a file).
TREE = [
    "core/db/Sql.h", "core/services/Prompt.h", "widgets/button/Button.h", "sales/order/Order.h",
    "devices/printer/POSPrinter.h", "reports/xzout/XZOut.h", "app/main/MainWindow.h",
    "platform/shell/Shell.h", "platform/shell/FakeShell.h", "platform/shell/DesktopShell.h",
    "platform/opos/OposDevices.h", "backoffice/calc/Calc.h",
]
QT = {"QtCore": ["QString", "QXmlStreamReader"], "QtGui": ["QColor"], "QtWidgets": ["QWidget"],
      "QtPrintSupport": ["QPrinter"]}

# (file that includes, include line, part of the expected complaint or None when it is allowed)
CASES = [
    ("core/a/A.cpp", '#include "core/db/Sql.h"', None),
    ("core/a/A.cpp", '#include "Other.h"', None),                     # beside it, same layer
    ("core/a/A.cpp", "#include <QString>", None),
    ("core/a/A.cpp", "#include <QColor>", None),
    ("core/a/A.cpp", "#include <QWidget>", "may not use QtWidgets"),
    ("core/a/A.cpp", "#include <QtWidgets/QWidget>", "may not use QtWidgets"),
    ("core/a/A.cpp", "  #  include <QPrinter>", "may not use QtPrintSupport"),
    ("core/a/A.cpp", '#include "widgets/button/Button.h"', "core may not include widgets"),
    ("core/a/A.cpp", '#include "sales/order/Order.h"', "core may not include sales"),
    ("core/a/A.cpp", '#include "platform/shell/Shell.h"', "core may not reach the platform"),
    ("core/a/A.cpp", '#include "../../widgets/button/Button.h"', "core may not include widgets"),
    ("widgets/a/A.cpp", '#include "core/services/Prompt.h"', None),
    ("widgets/a/A.cpp", "#include <QWidget>", None),
    ("widgets/a/A.cpp", '#include "sales/order/Order.h"', "widgets may not include sales"),
    ("sales/a/A.cpp", '#include "widgets/button/Button.h"', None),
    ("sales/a/A.cpp", '#include "devices/printer/POSPrinter.h"', "subsystems meet through core/services"),
    ("reports/a/A.cpp", '#include "sales/order/Order.h"', "subsystems meet through core/services"),
    ("sales/a/A.cpp", '#include "app/main/MainWindow.h"', "sales may not include app"),
    ("sales/a/A.cpp", '#include "platform/shell/Shell.h"', None),
    ("sales/a/A.cpp", '#include "platform/shell/FakeShell.h"', "only through its interface headers"),
    ("widgets/a/A.cpp", '#include "platform/shell/DesktopShell.h"', "only through its interface headers"),
    ("app/a/A.cpp", '#include "devices/printer/POSPrinter.h"', None),
    ("app/a/A.cpp", '#include "platform/shell/FakeShell.h"', "only through its interface headers"),
    ("platform/shell/S.cpp", '#include "platform/shell/DesktopShell.h"', None),
    ("platform/shell/S.cpp", '#include "core/db/Sql.h"', None),
    ("platform/shell/S.cpp", '#include "platform/opos/OposDevices.h"', "may not reach the platform"),
    ("platform/shell/S.cpp", '#include "widgets/button/Button.h"', "platform/shell may not include widgets"),
    ("backoffice/a/A.cpp", '#include "backoffice/calc/Calc.h"', None),
    ("backoffice/calc/C.cpp", '#include "core/db/Sql.h"', "backoffice/calc may not include core"),
    ("backoffice/calc/C.cpp", "#include <QColor>", "may not use QtGui"),
    ("newfolder/a/A.cpp", "#include <QString>", "outside the layers"),
]


class CheckLayersTest(unittest.TestCase):
    def test_planted_includes(self):
        for including, line, expected in CASES:
            with self.subTest(file=including, include=line), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "src")
                qt = os.path.join(tmp, "qt")
                for rel in TREE:
                    write(os.path.join(src, rel), "#pragma once\n")
                for module, headers in QT.items():
                    for h in headers:
                        write(os.path.join(qt, module, h), "")
                write(os.path.join(src, os.path.dirname(including), "Other.h"), "#pragma once\n")
                write(os.path.join(src, including), f"// a comment\n{line}\nint x;\n")
                problems = check_layers.check(src, qt)
                if expected is None:
                    self.assertEqual(problems, [])
                elif "outside the layers" in expected:   # every file of the folder is named
                    self.assertEqual(len(problems), 2, problems)
                    self.assertTrue(all(expected in p for p in problems), problems)
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])
                    self.assertTrue(problems[0].startswith(f"src/{including}:2: "), problems[0])


# (window or logic file, planted text, whether it is SQL in a window)
SQL_CASES = [
    ("sales/a/AForm.cpp", 'q.exec(QStringLiteral("select * from Item"));', True),
    ("sales/a/AForm.h", 'auto s = "update GiftCard set soitemid = :line "\n    "where giftcardid = :card";', True),
    ("widgets/prompts/PlainOrderPrompts.cpp", 'Pp("DELETE FROM GiftCard");', True),
    ("sales/a/AForm.cpp", 'auto s = "select id, "\n    "name from item";', True),     # adjacent literals joined
    ("sales/a/AForm.cpp", 'auto s = R"(insert into x values (1))";', True),
    ("sales/a/AForm.cpp", "auto s = u\"  execute procedure P_CLOSE(?)\";", True),
    ("sales/a/AForm.cpp", "char q = '\"'; auto s = \"with t as (select 1 from rdb$database) select 1\";", True),
    ("sales/a/A.cpp", 'q.exec(QStringLiteral("select * from Item"));', False),   # the logic class
    ("widgets/grid/Grid.cpp", '"select * from Item"', False),
    ("sales/a/AForm.cpp", 'Tr(1, "Select Date...");', False),
    ("sales/a/AForm.cpp", 'Tr(2, "Please select an item from the list");', False),
    ("sales/a/AForm.cpp", 'Tr(3, "Update the prices");', False),
    ("sales/a/AForm.cpp", '// q.exec("select * from Item");', False),
    ("sales/a/AForm.cpp", '/* "delete from Item" */ int y;', False),
    ("sales/a/AForm.cpp", 'auto s = "a" + field + " from item";', False),
]


class CheckWindowSqlTest(unittest.TestCase):
    def test_planted_sql(self):
        for file, text, is_sql in SQL_CASES:
            with self.subTest(file=file, text=text), tempfile.TemporaryDirectory() as tmp:
                write(os.path.join(tmp, file), f"// a comment\n{text}\nint x;\n")
                problems = check_layers.check_window_sql(tmp)
                if not is_sql:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(f"src/{file}:2: SQL in a window"), problems[0])


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    unittest.main()
