#!/usr/bin/env python3
"""Reads every #include under src/ and reports the ones that go against the house layers:

    core  <-  widgets  <-  subsystems (sales, devices, backoffice, reports, hotel, exchange)  <-  app

- core includes only core, and of Qt only the modules it links (Core, Gui, Sql, Network): never QtWidgets;
- widgets includes core; a subsystem includes core, widgets and itself: subsystems meet through
  core/services, never through each other's headers;
- the calculator (backoffice/calc) includes only itself and Qt Core;
- a platform stand-in (platform/<layer>) includes core and itself; everyone else reaches it only through
  its interface headers: not its fakes (Fake*.h, for tests) nor the real implementation behind the
  interface;
- app, the wiring, may include anything but those.

It also reads every window file (...Form, the widget set's ...Prompts) for SQL in string literals: a
window's statements belong in the logic class of its folder.

Usage: check_layers.py SRC_DIR QT_HEADERS_DIR      (exit status 1 when something is wrong)
"""
import os
import re
import sys

SUBSYSTEMS = {"sales", "devices", "backoffice", "reports", "hotel", "exchange"}
TOP_FOLDERS = SUBSYSTEMS | {"core", "widgets", "platform", "app"}
# Headers inside a platform layer that are not its interface.
PLATFORM_IMPLEMENTATIONS = {"platform/shell/DesktopShell.h"}
CORE_QT = {"QtCore", "QtGui", "QtSql", "QtNetwork"}
# Qt modules a layer may use; a layer missing here may use any.
QT_ALLOWED = {"core": CORE_QT, "backoffice/calc": {"QtCore"}, "platform": CORE_QT}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    """The layer of a path relative to src/ ("core", "sales", "platform/shell", ...); None outside them."""
    parts = rel.split("/")
    top = parts[0]
    if top not in TOP_FOLDERS or len(parts) < 2:
        return None
    if top == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    if top == "backoffice" and parts[1] == "calc" and len(parts) > 2:
        return "backoffice/calc"
    return top


def is_platform_interface(rel):
    name = rel.rsplit("/", 1)[-1]
    return not name.startswith("Fake") and rel not in PLATFORM_IMPLEMENTATIONS


def may_include(src_layer, target_rel):
    """None when src_layer may include the src/ header target_rel, else the reason it may not."""
    target = layer_of(target_rel)
    if target is None or target == src_layer:
        return None
    if target.startswith("platform/"):
        if src_layer == "core" or src_layer.startswith("platform/") or src_layer == "backoffice/calc":
            return f"{src_layer} may not reach the platform stand-in {target}"
        if not is_platform_interface(target_rel):
            return f"{target} is reached only through its interface headers"
        return None
    allowed = {
        "core": set(),
        "backoffice/calc": set(),
        "widgets": {"core"},
        "app": TOP_FOLDERS | {"backoffice/calc"},
    }.get(src_layer)
    if allowed is None:   # a platform layer or a subsystem
        allowed = {"core"} if src_layer.startswith("platform/") else {"core", "widgets"}
        if src_layer == "backoffice":
            allowed = allowed | {"backoffice/calc"}
    if target in allowed:
        return None
    if target in SUBSYSTEMS and src_layer in SUBSYSTEMS:
        return f"{src_layer} may not include {target}: subsystems meet through core/services"
    return f"{src_layer} may not include {target} (core <- widgets <- subsystems <- app)"


def qt_modules(qt_headers):
    """Header name -> the Qt modules that have it."""
    modules = {}
    if not os.path.isdir(qt_headers):
        raise SystemExit(f"no Qt headers in {qt_headers}")
    for module in os.listdir(qt_headers):
        path = os.path.join(qt_headers, module)
        if module.startswith("Qt") and os.path.isdir(path):
            for header in os.listdir(path):
                modules.setdefault(header, set()).add(module)
            modules.setdefault(module, set()).add(module)   # the module header itself
    return modules


def check_qt(src_layer, header, modules):
    allowed = QT_ALLOWED.get(src_layer)
    if allowed is None and src_layer.startswith("platform/"):
        allowed = QT_ALLOWED["platform"]
    if allowed is None:
        return None
    first = header.split("/", 1)[0]
    found = {first} if "/" in header and first.startswith("Qt") else modules.get(header, set())
    if not found or found & allowed:
        return None
    return f"{src_layer} may not use {'/'.join(sorted(found))} (it links {', '.join(sorted(allowed))} only)"


def check(src_dir, qt_headers):
    """Every violation as "path:line: reason"."""
    modules = qt_modules(qt_headers)
    problems = []
    for root, dirs, files in os.walk(src_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            src_layer = layer_of(rel)
            if src_layer is None:
                problems.append(f"src/{rel}: outside the layers (core, widgets, platform/<layer>, "
                                f"the subsystems, app): give its folder a place in tests/layers/check_layers.py")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    reason = None
                    if kind == '"':
                        beside = os.path.normpath(os.path.join(root, header))
                        if os.path.isfile(beside):
                            target = os.path.relpath(beside, src_dir).replace(os.sep, "/")
                        else:
                            target = os.path.normpath(header).replace(os.sep, "/")
                        if not target.startswith("../"):
                            reason = may_include(src_layer, target)
                    else:
                        reason = check_qt(src_layer, header, modules)
                    if reason:
                        close = ">" if kind == "<" else '"'
                        problems.append(f"src/{rel}:{number}: #include {kind}{header}{close}: {reason}")
    return problems


# ---- No SQL in windows
# A window (a file named ...Form, or one of the widget set's ...Prompts) shows and asks; the statements it
# needs live in the plain logic class of its folder. A string literal (adjacent ones joined, as the
# compiler joins them) that starts as a statement does (select ... from, insert into, update ... set,
# delete from, execute procedure/block, merge into, with ... as) is SQL; lower or upper case only, so
# captions such as "Select Date..." are not.
SQL_STATEMENT = re.compile(
    r"^[\s(]*(?:"
    r"(?:select|SELECT)\s[\s\S]*?\b(?:from|FROM)\b"
    r"|(?:insert|INSERT)\s+(?:into|INTO)\s"
    r"|(?:update|UPDATE)\s+(?:(?:or|OR)\s+(?:insert|INSERT)\b|[\w$\"]+\s+(?:set|SET)\b)"
    r"|(?:delete|DELETE)\s+(?:from|FROM)\s"
    r"|(?:execute|EXECUTE)\s+(?:procedure|PROCEDURE|block|BLOCK)\b"
    r"|(?:merge|MERGE)\s+(?:into|INTO)\s"
    r"|(?:with|WITH)\s+(?:(?:recursive|RECURSIVE)\s+)?\w+\s+(?:as|AS)\s*\("
    r")")
LITERAL_PREFIXES = ("u8R", "uR", "UR", "LR", "R", "u8", "u", "U", "L", "")


def is_window_file(rel):
    """A window: a name ending in Form, or one of the widget set's prompt windows (...Prompts)."""
    name = rel.rsplit("/", 1)[-1]
    stem, ext = os.path.splitext(name)
    prompts = rel.startswith("widgets/") and stem.endswith("Prompts")
    return ext in SOURCE_SUFFIXES and (stem.endswith("Form") or prompts)


def string_literals(text):
    """[(line, text)] of the string literals of C++ source, adjacent ones joined as the compiler joins them."""
    out = []
    i, n, line = 0, len(text), 1
    joinable = False   # nothing but blanks and comments since the last literal ended
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        prefix = next((p for p in LITERAL_PREFIXES if text.startswith(p + '"', i)), None)
        if prefix is not None and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            start_line = line
            i += len(prefix)
            if prefix.endswith("R"):
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren]
                close = text.find(")" + delim + '"', open_paren)
                close = n if close < 0 else close
                value = text[open_paren + 1:close]
                j = min(n, close + len(delim) + 2)
            else:
                j = i + 1
                parts = []
                while j < n and text[j] != '"':
                    if text[j] == "\\" and j + 1 < n:
                        if text[j + 1] == "\n":
                            j += 2
                            continue
                        parts.append(text[j:j + 2])
                        j += 2
                        continue
                    if text[j] == "\n":
                        break
                    parts.append(text[j])
                    j += 1
                value = "".join(parts)
                j += 1
            line += text.count("\n", i, j)
            if joinable and out:
                out[-1] = (out[-1][0], out[-1][1] + value)
            else:
                out.append((start_line, value))
            joinable = True
            i = j
            continue
        if c == "'" and not (i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] not in "'\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            joinable = False
            continue
        if c.isalnum() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            i = j
            joinable = False
            continue
        joinable = False
        i += 1
    return out


def check_window_sql(src_dir):
    """Every SQL statement written in a window file as "path:line: reason"."""
    problems = []
    for root, dirs, files in os.walk(src_dir):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            if not is_window_file(rel):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                literals = string_literals(f.read())
            for number, value in literals:
                if SQL_STATEMENT.match(value):
                    statement = " ".join(value.split())
                    statement = statement if len(statement) <= 60 else statement[:57] + "..."
                    problems.append(f"src/{rel}:{number}: SQL in a window (\"{statement}\"): "
                                    f"move it into the logic class of its folder")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    problems = check(argv[1], argv[2])
    sql = check_window_sql(argv[1])
    for p in problems + sql:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the house layers")
    if sql:
        print(f"{len(sql)} SQL statement(s) in windows")
    if problems or sql:
        return 1
    print("every include keeps to the house layers, and no window holds SQL")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
