#include "framework/CListControl.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <utility>

// The model's row store as its document drives it: this test checks the
// store itself, so it calls the writes the document makes.
struct CListModelStore {
    static int InsertItem(CListModel& list, int row, const QString& text) { return list.InsertItem(row, text); }
    static void SetItemText(CListModel& list, int row, int column, const QString& text)
    {
        list.SetItemText(row, column, text);
    }
    static void DeleteItem(CListModel& list, int row) { list.DeleteItem(row); }
    static void AppendRows(CListModel& list, const QVector<QStringList>& rows) { list.AppendRows(rows); }
    static void AppendRows(CListModel& list, QVector<ListRow>&& rows) { list.AppendRows(std::move(rows)); }
    static void SetCheck(CListModel& list, int row, bool checked) { list.SetCheck(row, checked); }
    static void DeleteAllItems(CListModel& list) { list.DeleteAllItems(); }
};

namespace {

using Store = CListModelStore;

// What the list must behave as: a list of strings per row, check marks by row.
struct ReferenceList {
    int columns = 0;
    QList<QStringList> rows;
    QList<bool> checked;

    // A row shorter than the column takes null cells up to it, as a list row does.
    void set(int row, int column, const QString& text)
    {
        QStringList& cells = rows[row];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    }
};

// Texts that tell null, empty, short, non-Latin and long cells apart, and a
// NUL inside a text.
QString SampleText(QRandomGenerator& random)
{
    const quint32 kind = random.bounded(40);
    if (kind < 5)
        return QString();
    if (kind < 10)
        return QStringLiteral("");
    if (kind < 13)
        return QStringLiteral("某某科技有限公司");
    if (kind < 20)
        return QString(int(random.bounded(1, 40)), QLatin1Char('8'));
    if (kind < 22)
        return QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    if (kind < 23) // two in a row make a row of over 32,768 characters
        return QString(int(random.bounded(16000, 17000)), QChar(u'长'));
    if (kind < 26)
        return QStringLiteral("工资");
    return QString::number(random.bounded(100000));
}

void ExpectSame(const CListModel& list, const ReferenceList& reference, int step)
{
    ASSERT_EQ(list.rowCount(), reference.rows.size()) << "step " << step;
    ASSERT_EQ(list.columnCount(), reference.columns) << "step " << step;
    for (int r = 0; r < reference.rows.size(); ++r) {
        const QStringList texts = list.RowTexts(r);
        const QStringList& expected = reference.rows.at(r);
        ASSERT_EQ(texts.size(), expected.size()) << "step " << step << " row " << r;
        for (int c = 0; c < expected.size(); ++c) {
            const QString cell = list.GetItemText(r, c);
            ASSERT_EQ(cell, expected.at(c)) << "step " << step << " row " << r << " cell " << c;
            ASSERT_EQ(cell.isNull(), expected.at(c).isNull()) << "step " << step << " row " << r << " cell " << c;
            ASSERT_EQ(texts.at(c), expected.at(c));
            ASSERT_EQ(texts.at(c).isNull(), expected.at(c).isNull());
            if (c < reference.columns) {
                ASSERT_EQ(list.data(list.index(r, c), Qt::DisplayRole).toString(), expected.at(c));
            }
            // Text handed to C functions ends where the cell ends.
            ASSERT_EQ(cell.utf16()[cell.size()], 0);
        }
        EXPECT_TRUE(list.GetItemText(r, int(expected.size())).isNull());
        const int size = int(expected.size());
        for (const auto& [first, count] : {std::pair{1, -1}, {1, 2}, {0, 0}, {size - 1, 5}, {size, -1}, {size + 1, 1}}) {
            const QStringList part = list.RowTexts(r, first, count);
            const QStringList expectedPart = expected.mid(first, count);
            ASSERT_EQ(part, expectedPart) << "step " << step << " row " << r << " from " << first;
            for (int c = 0; c < part.size(); ++c)
                ASSERT_EQ(part.at(c).isNull(), expectedPart.at(c).isNull());
        }
        EXPECT_EQ(list.GetCheck(r), reference.checked.at(r)) << "step " << step << " row " << r;
    }
}

} // namespace

// Every change a page makes to its list, at random, against a plain list of
// strings: the texts (null or empty as they were set), the number of cells of
// each row and the check marks stay the same as there, and every text read
// out earlier stays as it was read whatever happens to the list after.
TEST(CListModel, KeepsEveryTextAsAListOfStringsWould)
{
    QRandomGenerator random(52);
    CListModel list;
    ReferenceList reference;
    QList<QPair<QString, QString>> readOut; // the text read, a deep copy of it
    list.SetCheckBoxes(true);
    for (int step = 0; step < 4000; ++step) {
        const int rows = int(reference.rows.size());
        const int op = int(random.bounded(100));
        if (op < 5 || reference.columns == 0) {
            // One column, or a few in one insertion.
            const int column = int(random.bounded(reference.columns + 1));
            const int count = 1 + int(random.bounded(3));
            if (count == 1)
                list.InsertColumn(column, QStringLiteral("列"), 80);
            else
                list.InsertColumns(column, QStringList(count, QStringLiteral("列")), QList<int>(count, 80));
            reference.columns += count;
            for (QStringList& row : reference.rows)
                if (column <= row.size())
                    for (int i = 0; i < count; ++i)
                        row.insert(column, QString());
        } else if (op < 20) {
            const int row = int(random.bounded(rows + 1));
            const QString text = SampleText(random);
            Store::InsertItem(list, row, text);
            QStringList cells(reference.columns);
            cells[0] = text;
            reference.rows.insert(row, cells);
            reference.checked.insert(row, false);
        } else if (op < 60 && rows > 0) {
            const int row = int(random.bounded(rows));
            const int column = int(random.bounded(reference.columns));
            const QString text = SampleText(random);
            Store::SetItemText(list, row, column, text);
            reference.set(row, column, text);
        } else if (op < 63 && rows > 0) {
            // A cell of the list set from another cell of the same row.
            const int row = int(random.bounded(rows));
            const int from = int(random.bounded(reference.columns));
            const int to = int(random.bounded(reference.columns));
            const QString text = list.GetItemText(row, from);
            Store::SetItemText(list, row, to, text);
            const QStringList& cells = reference.rows.at(row);
            reference.set(row, to, from < cells.size() ? cells.at(from) : QString());
        } else if (op < 75 && rows > 0) {
            const int row = int(random.bounded(rows));
            const int column = int(random.bounded(reference.columns));
            const QString text = list.GetItemText(row, column);
            readOut.append({text, QString(text.constData(), text.size())});
            if (random.bounded(4) == 0) {
                // Changing the text read out leaves the list alone.
                QString changed = text;
                changed += QStringLiteral("改");
                changed.replace(0, 1, QStringLiteral("X"));
            }
        } else if (op < 80 && rows > 0) {
            const int row = int(random.bounded(rows));
            Store::DeleteItem(list, row);
            reference.rows.removeAt(row);
            reference.checked.removeAt(row);
        } else if (op < 88) {
            QVector<QStringList> lists;
            QVector<ListRow> built;
            const bool compact = random.bounded(2) == 0;
            for (int n = int(random.bounded(1, 4)); n > 0; --n) {
                QStringList cells;
                for (int c = int(random.bounded(reference.columns + 2)); c > 0; --c)
                    cells << SampleText(random);
                if (!compact)
                    lists.append(cells);
                else if (!cells.isEmpty() && random.bounded(2) == 0)
                    built.append(ListRow(cells.first(), cells.mid(1)));
                else
                    built.append(ListRow(cells));
                while (cells.size() < reference.columns)
                    cells << QString();
                reference.rows.append(cells);
                reference.checked.append(false);
            }
            if (compact)
                Store::AppendRows(list, std::move(built));
            else
                Store::AppendRows(list, lists);
        } else if (op < 97 && rows > 0) {
            const int row = int(random.bounded(rows));
            const bool checked = random.bounded(2) == 0;
            Store::SetCheck(list, row, checked);
            reference.checked[row] = checked;
        } else if (op < 98) {
            Store::DeleteAllItems(list);
            reference.rows.clear();
            reference.checked.clear();
        } else if (op < 99 && rows > 0) {
            list.DeleteAllColumns();
            reference.columns = 0;
            for (QStringList& row : reference.rows)
                row.clear();
        }
        if (step % 20 == 0 || step >= 3990)
            ExpectSame(list, reference, step);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (const auto& [text, copy] : readOut) {
        EXPECT_EQ(text, copy);
        EXPECT_EQ(text.utf16()[text.size()], 0);
    }
}

TEST(CListModel, RowsAppendedAtOnceAreListedAsGivenAndPaddedToTheColumns)
{
    CListModel list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, QStringLiteral("列"), 80);
    Store::InsertItem(list, 0, QStringLiteral("1"));
    list.SetCheckBoxes(true);
    Store::SetCheck(list, 0, true);
    QVector<ListRow> rows{ListRow({QStringLiteral("2"), QString(), QStringLiteral("")}), ListRow({QStringLiteral("3")})};
    Store::AppendRows(list, std::move(rows));
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.RowTexts(1), (QStringList{QStringLiteral("2"), QString(), QStringLiteral("")}));
    EXPECT_TRUE(list.GetItemText(1, 1).isNull());
    EXPECT_FALSE(list.GetItemText(1, 2).isNull());
    EXPECT_EQ(list.RowTexts(2), (QStringList{QStringLiteral("3"), QString(), QString()}));
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(2));
}
