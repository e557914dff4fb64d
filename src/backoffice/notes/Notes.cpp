/*
 * Editing helpers for note bodies and the logic of a notes list over the note table. The free
 * functions work on plain strings: an edit helper clamps the caret and returns the new text with a
 * caret, and the others build list prefixes, a separator, a formula suffix, or read a link title
 * or web address at a position. SearchCondition builds a where clause whose parameters
 * TNotesLogic::reopen binds by position. TNotesLogic stamps creation and change times, saves a
 * pending edit before adding, closing or navigating, and keeps a title history for NavigateBack.
 */
#include "backoffice/notes/Notes.h"

#include "core/db/LikePattern.h"

namespace {
namespace notes_detail {

const QString kSelect = QStringLiteral("select * from note");
const QString kOrder = QStringLiteral(" order by mdate desc");
const QChar kBreak = QLatin1Char('\n');

bool IsAddressChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           QStringLiteral("%&-./:=?_").contains(c);
}

// Numbering starts at 1 and counts every line, empty ones included.
QString Prefixed(const QString& selection, const std::function<QString(int)>& prefix) {
    QStringList lines = selection.split(kBreak);
    for (int i = 0; i < lines.size(); ++i)
        lines[i] = prefix(i + 1) + lines[i];
    return lines.join(kBreak);
}

} // namespace notes_detail
} // namespace

namespace Notes {

using namespace notes_detail;

// Example: "ab\ncd\nef" with caret 4, between c and d, gives "ab\nef" with caret 2, the end of the
// line before.
BodyEdit DeleteLine(const QString& text, int caret) {
    caret = qBound(0, caret, int(text.size()));
    QString before = text.left(caret);
    QString after = text.mid(caret);
    const qsizetype next = after.indexOf(kBreak);
    after = next < 0 ? QString() : after.mid(next + 1);
    const qsizetype last = before.lastIndexOf(kBreak);
    before = last < 0 ? QString() : before.left(last);
    return {before + kBreak + after, int(before.size())};
}

// Example: "ab\ncd\nef" with caret 4 gives "ab\nc\nef", caret 4; one break is kept.
BodyEdit DeleteUntilEndOfLine(const QString& text, int caret) {
    caret = qBound(0, caret, int(text.size()));
    const QString before = text.left(caret);
    QString after = text.mid(caret);
    const qsizetype next = after.indexOf(kBreak);
    after = next < 0 ? QString() : after.mid(next + 1);
    return {before + kBreak + after, int(before.size())};
}

// The line is rebuilt from its parts on both sides of the caret and written twice: "ab\ncd\nef"
// with caret 4 gives "ab\ncd\ncd\nef", with the caret still at 4.
BodyEdit DuplicateLine(const QString& text, int caret) {
    caret = qBound(0, caret, int(text.size()));
    QString before = text.left(caret);
    QString after = text.mid(caret);
    const qsizetype last = before.lastIndexOf(kBreak);
    const QString head = last < 0 ? before : before.mid(last + 1);
    before = last < 0 ? QString() : before.left(last);
    const qsizetype next = after.indexOf(kBreak);
    const QString tail = next < 0 ? after : after.left(next);
    after = next < 0 ? QString() : after.mid(next + 1);
    const QString line = head + tail;
    return {before + kBreak + line + kBreak + line + kBreak + after, caret};
}

QString BulletedList(const QString& selection) {
    return Prefixed(selection, [](int) { return QStringLiteral("* "); });
}

QString NumberedList(const QString& selection) {
    return Prefixed(selection, [](int n) { return QString::number(n) + QStringLiteral(". "); });
}

QString LineSeparator() { return QString(72, QLatin1Char('=')) + kBreak; }

// Returns "=" and the result, or an empty string when the calculation fails or gives nothing.
QString EvaluateSuffix(const QString& formula, TCalcul::NowFunction now) {
    TCalcul calc(std::move(now));
    calc.Formula = formula;
    QString result;
    if (!calc.Calculate(result))
        return {}; // the calculator's message is not shown: nothing is written
    // For result kind 2 the first and last characters are dropped, so a two-character result
    // becomes empty and nothing is returned.
    if (calc.ResultKind == 2 && result.size() > 1)
        result = result.mid(1, result.size() - 2);
    return result.isEmpty() ? QString() : QLatin1Char('=') + result;
}

// Example: in "see [Home] now", positions 5 to 9 give "Home"; position 4, on the "[", gives
// nothing, because the search for "[" starts one before pos.
QString LinkTitleAt(const QString& text, int pos) {
    pos = qBound(0, pos, int(text.size()));
    const qsizetype open = pos > 0 ? text.lastIndexOf(QLatin1Char('['), pos - 1) : -1;
    const qsizetype close = text.indexOf(QLatin1Char(']'), pos);
    if (open < 0 || close < 0)
        return {};
    // Between two links is no link.
    if (text.mid(open, pos - open).contains(QLatin1Char(']')) || text.mid(pos, close - pos).contains(QLatin1Char('[')))
        return {};
    return text.mid(open + 1, close - open - 1);
}

// The word is widened both ways over address characters and returned only when its lowercase form
// contains one of the fixed markers.
QString WebAddressAt(const QString& text, int pos) {
    if (pos < 0 || pos >= text.size() || !IsAddressChar(text.at(pos)))
        return {};
    qsizetype from = pos;
    qsizetype to = pos;
    while (from > 0 && IsAddressChar(text.at(from - 1)))
        --from;
    while (to + 1 < text.size() && IsAddressChar(text.at(to + 1)))
        ++to;
    const QString word = text.mid(from, to - from + 1);
    const QString lower = word.toLower();
    for (const char* mark : {"http", "www", ".com/", ".net/", ".ru/", ".htm", ".asp", ".php"})
        if (lower.contains(QLatin1String(mark)))
            return word;
    return {};
}

// Returns -1 for an empty search or no match; from is clamped, and the match is case-sensitive.
int FindNext(const QString& text, const QString& what, int from) {
    if (what.isEmpty())
        return -1;
    return int(text.indexOf(what, qBound(0, from, int(text.size())), Qt::CaseSensitive));
}

// Words are bound as parameters and matched literally, so quotes, "%" and "_" in a search are text.
SearchFilter SearchCondition(const QString& searchText) {
    // Example: "Red wine" gives title like :p0 or (keywords like :p1 and keywords like :p2), with
    // "%red wine%", "%red%" and "%wine%". A nonempty trimmed search always has at least one word,
    // so the parentheses are never empty.
    const QString whole = searchText.trimmed().toLower();
    if (whole.isEmpty())
        return {};
    const auto like = [](const QString& text) {
        return QStringLiteral("%") + Db::EscapeLike(text) + QStringLiteral("%");
    };
    SearchFilter filter;
    filter.where = QStringLiteral(" where lower(title) like :p0 escape '\\' or (");
    filter.params << like(whole);
    const QStringList words = whole.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral(":p") + QString::number(i + 1);
        filter.where += (i ? QStringLiteral(" and ") : QString()) + QStringLiteral("lower(keywords) like ") + name +
                        QStringLiteral(" escape '\\'");
        filter.params << like(words.at(i));
    }
    filter.where += QLatin1Char(')');
    return filter;
}

TNotesLogic::TNotesLogic(Db::Database& db, NowFunction now)
    : m_notes(db, QStringLiteral("qryNotes")), m_now(std::move(now)) {
    m_notes.setSql(kSelect + kOrder);
    m_notes.setTable(QStringLiteral("NOTE"), QStringLiteral("NOTEID"));
    m_notes.setOpenFetch(30);
    m_notes.declareField(QStringLiteral("BODY"), Db::FieldType::Memo);
    // A new note gets one timestamp as both creation and modification time.
    m_notes.hooks.newRecord = [this](Db::DataSet& ds) {
        const QDateTime stamp = this->now();
        ds.setValue(QStringLiteral("CDATE"), stamp);
        ds.setValue(QStringLiteral("MDATE"), stamp);
    };
}

QDateTime TNotesLogic::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

// params[i] is bound to index i, so it must belong to :p<i>, the order used by SearchCondition and
// NavigateTo.
void TNotesLogic::reopen(const QString& where, const QVariantList& params) {
    m_notes.close();
    m_notes.setSql(kSelect + where + kOrder);
    for (int i = 0; i < params.size(); ++i)
        m_notes.setParam(i, params.at(i));
    m_notes.open();
}

void TNotesLogic::Search(const QString& text) {
    m_search = text.trimmed();
    const SearchFilter filter = SearchCondition(m_search);
    reopen(filter.where, filter.params);
}

void TNotesLogic::Clear() { Search(QString()); }

void TNotesLogic::Close() {
    if (m_notes.isOpen())
        Save();
    m_notes.close();
}

// A closed list is first opened unfiltered. Either a failed save or a refused insert leaves the
// dataset's message in m_error.
bool TNotesLogic::Add() {
    m_error.clear();
    if (!m_notes.isOpen())
        Clear();
    if (!Save() || !m_notes.insert()) {
        m_error = m_notes.lastError();
        return false;
    }
    return true;
}

bool TNotesLogic::Edit() {
    m_error.clear();
    if (!m_notes.isOpen() || m_notes.isEmpty())
        return false;
    if (m_notes.isEditing())
        return true;
    if (!m_notes.edit()) {
        m_error = m_notes.lastError();
        return false;
    }
    return true;
}

bool TNotesLogic::Save() {
    m_error.clear();
    if (!m_notes.isEditing())
        return true;
    // The change time is stamped only when an edit is pending, just before it is posted.
    m_notes.setValue(QStringLiteral("MDATE"), now());
    if (!m_notes.postIfEditing()) {
        m_error = m_notes.lastError();
        return false;
    }
    return true;
}

bool TNotesLogic::Delete(const Confirm& confirm) {
    m_error.clear();
    if (!m_notes.isOpen() || m_notes.isEmpty())
        return false;
    // Nothing is deleted without a confirm function or when it refuses; it is called with an empty
    // string.
    if (!confirm || !confirm(QString()))
        return false;
    if (!m_notes.remove()) {
        m_error = m_notes.lastError();
        return false;
    }
    return true;
}

// A failed save stops navigation. Otherwise the current title, or an empty string if there is no
// current note, is pushed, and the list reopens on notes with exactly that title.
void TNotesLogic::NavigateTo(const QString& title) {
    if (!Save())
        return;
    m_history << (m_notes.isOpen() && !m_notes.isEmpty() ? m_notes.value(QStringLiteral("TITLE")).toString()
                                                         : QString());
    m_search = title;
    reopen(QStringLiteral(" where title = :p0"), {title});
}

// Going back pushes the title being left: at A, NavigateTo(B) leaves [A], and Back shows A and
// leaves [B].
bool TNotesLogic::NavigateBack() {
    if (m_history.isEmpty())
        return false;
    const QString title = m_history.takeLast();
    NavigateTo(title);
    return true;
}

} // namespace Notes
