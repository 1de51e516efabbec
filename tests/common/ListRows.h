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
// it was).
inline void AppendShown(ListDocument& document, const QVector<QStringList>& rows)
{
    document.ShowTableRows(rows, true);
}
inline void AppendShown(ListDocument& document, const QStringList& row)
{
    AppendShown(document, QVector<QStringList>{row});
}

// Every row goes (the found rows and an open entry with them), the flag as it was.
inline void EmptyList(ListDocument& document)
{
    document.ShowTableRows({});
}

// The last row, one the test put there itself, goes; nothing of the user's
// changed.
inline void RemoveLastRow(ListDocument& document)
{
    document.TakeBackLastRead();
}

// A list a test fills for a routine that takes one, with no window around
// it: owned by a document of its own.
class OwnedList {
public:
    explicit OwnedList(CListModel* rows) { m_document.SetLists(rows); }
    explicit OwnedList(CListControl& list) : OwnedList(list.Model()) {}
    ListDocument& Document() { return m_document; }
    void Append(const QStringList& row) { AppendShown(m_document, row); }
    void Append(const QVector<QStringList>& rows) { AppendShown(m_document, rows); }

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
