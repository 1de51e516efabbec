/*
 * Test helpers for the table choosers. ChooserDriver finds a chooser dialog's list, edits and
 * buttons by their object names and works them with QTest. TableChooserTest builds on
 * RefTableTest: it clears the shared result and filter globals around each test, loads the bank
 * and member-code tables from fixtures on request, and scripts the prompts. Its
 * expectEmptyTableMessage drives a ChooserDriver through the three search buttons and checks the
 * prompt that each press raises.
 */
#pragma once

#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableTestSupport.h"

#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qf::test {

// A table chooser's controls, found by their ids.
class ChooserDriver {
public:
    // Holds a reference, so the dialog must outlive the driver; each control is looked up again on
    // every call rather than cached.
    explicit ChooserDriver(CTableChooseDlg& dlg) : m_dlg(dlg) {}

    OwnerDataList* list() const { return m_dlg.findChild<OwnerDataList*>(QStringLiteral("1411")); }
    QLineEdit* nameEdit() const { return m_dlg.findChild<QLineEdit*>(QStringLiteral("1424")); }
    QLineEdit* numberEdit() const { return m_dlg.findChild<QLineEdit*>(QStringLiteral("1425")); }

    // A missing button fails the test, but ASSERT_NE in a void helper returns only from this
    // function, so the caller goes on.
    void click(const char* id) const
    {
        auto* button = m_dlg.findChild<QPushButton*>(QLatin1String(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Puts the texts into the edits and presses the button.
    void press(const char* id, const QString& number, const QString& name) const
    {
        // Both edits are filled before the click, so the button's handler sees the new number and
        // name together.
        numberEdit()->setText(number);
        nameEdit()->setText(name);
        click(id);
    }

    // The list as "number|name" rows.
    QStringList rows() const
    {
        QStringList texts;
        const OwnerDataList* shown = list();
        for (int r = 0; r < shown->GetItemCount(); ++r)
            texts << shown->GetItemText(r, 0) + QLatin1Char('|') + shown->GetItemText(r, 1);
        return texts;
    }

    // Column 0 of every row.
    QStringList numbers() const
    {
        QStringList texts;
        for (int r = 0; r < list()->GetItemCount(); ++r)
            texts << list()->GetItemText(r, 0);
        return texts;
    }

    void doubleClickRow(int row) const
    {
        // The position is in viewport coordinates, as visualRect gives it; a single click selects
        // the row first, then the double click lands on the same cell.
        const QPoint cell = list()->visualRect(list()->Model()->index(row, 0)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    }

    // A double click below the last row.
    void doubleClickBlank() const
    {
        // A point 5 pixels in from the left and 3 above the viewport's bottom edge; it falls below
        // the last row only while the rows do not fill the viewport.
        const QPoint below(5, list()->viewport()->height() - 3);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    }

private:
    CTableChooseDlg& m_dlg;
};

// Empty tables and results, a scripted prompt; the choosers' tables loaded
// from fixtures on request.
class TableChooserTest : public RefTableTest {
protected:
    void SetUp() override
    {
        RefTableTest::SetUp();
        // The results and filters are globals that outlive a test, so they are cleared both before
        // and after it; otherwise a value left by one test would show in the next.
        clearResults();
    }

    void TearDown() override
    {
        clearResults();
        RefTableTest::TearDown();
    }

    static void clearResults()
    {
        g_bankResults.clear();
        g_ownBankResults.clear();
        g_memberCodeResults.clear();
        g_bankKindFilter.clear();
        g_ownBankKindFilter.clear();
        g_ownBankClearingFilter.clear();
    }

    void loadBankFixture()
    {
        // Both the bank and own-bank tables are read from the one roleid.txt, so installing it
        // once serves both loads.
        installFixture(QStringLiteral("choosers-bank/roleid.txt"), QStringLiteral("system/roleid.txt"));
        RefTableLoader::instance().loadTable(RefTable::Banks);
        RefTableLoader::instance().loadTable(RefTable::OwnBanks);
    }

    void loadMemberFixture()
    {
        installFixture(QStringLiteral("refdata/vipcode.txt"), QStringLiteral("system/vipcode.txt"));
        RefTableLoader::instance().loadTable(RefTable::MemberCodes);
    }

    // Each of the three buttons shows the message, caption "提示", and
    // leaves the list empty.
    void expectEmptyTableMessage(const ChooserDriver& ui, const QString& message)
    {
        // Buttons 1420, 1410 and 1412 are each pressed with an empty number and a name. The prompt
        // is cleared before each press, so exactly one call per press is counted.
        for (const char* id : {"1420", "1410", "1412"}) {
            m_prompt->clear();
            ui.press(id, QString(), QStringLiteral("银行"));
            ASSERT_EQ(m_prompt->calls().size(), 1) << id;
            EXPECT_EQ(m_prompt->calls().at(0).text, message) << id;
            EXPECT_EQ(m_prompt->calls().at(0).caption, QStringLiteral("提示")) << id;
            EXPECT_EQ(ui.list()->GetItemCount(), 0) << id;
        }
    }

    // Records the messages and gives queued answers instead of waiting for a user.
    ScopedScriptedPrompt m_prompt;
};

} // namespace qf::test
