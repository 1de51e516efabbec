#pragma once

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"

#include <QStringList>
#include <QVector>

// Rows a test puts into a list go through the document that owns the list,
// as a window's rows do: no test writes a list model itself.
namespace qf::test {

// Rows joined at the end of the list as a window shows rows it did not read
// from a file of its own (no change of the user's, no line kept, the flag as
// it was). Returns the index of the first.
inline int AppendShown(ListDocument& document, const QVector<QStringList>& rows)
{
    const int first = document.Rows() ? document.Rows()->rowCount() : 0;
    document.ShowTableRows(rows, true);
    return first;
}
inline int AppendShown(ListDocument& document, const QStringList& row)
{
    return AppendShown(document, QVector<QStringList>{row});
}

// Every row goes (the found rows and an open entry with them), the flag as it was.
inline void EmptyList(ListDocument& document)
{
    document.ShowTableRows({});
}

// The last row goes, nothing of the user's changed (a row a test put there
// to pass a limit).
inline void RemoveLastRow(ListDocument& document)
{
    document.TakeBackLastRead();
}

// A list a test fills for a routine that takes one, with no window around
// it: owned by a document of its own.
class OwnedList {
public:
    explicit OwnedList(CListModel* rows, CListModel* found = nullptr) { m_document.SetLists(rows, found); }
    explicit OwnedList(CListControl& list) : OwnedList(list.Model()) {}
    ListDocument& Document() { return m_document; }
    int Append(const QStringList& row) { return AppendShown(m_document, row); }
    int Append(const QVector<QStringList>& rows) { return AppendShown(m_document, rows); }
    void Empty() { EmptyList(m_document); }

private:
    ListDocument m_document;
};

// Calls write(document) with the document that owns the list: the one of
// the page it stands on, or for a list no page's document holds (a list of
// the test's own, a search list), a document of its own.
template <typename Write>
void WithDocumentOf(CListControl* list, Write write)
{
    for (QWidget* w = list->parentWidget(); w; w = w->parentWidget()) {
        if (auto* page = dynamic_cast<CBaseDialog*>(w); page && page->Document().Rows() == list->Model()) {
            write(page->Document());
            return;
        }
    }
    OwnedList own(*list);
    write(own.Document());
}

} // namespace qf::test
