// Keys and pastes as a clerk uses them on the form of every window that keeps
// a list: one Tab leaves a date, and a pasted spreadsheet cell or a copied
// identity number comes in without its line end, or is refused with the
// field's reason, never in silence.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "common/TypeKeys.h"
#include "framework/CAmountEdit.h"
#include "framework/CBaseDialog.h"
#include "framework/CDateField.h"
#include "framework/ListDocument.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class EntryKeys : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5)));
        window = GetParam().make();
        ASSERT_TRUE(window);
        // The form of 修改, where every field the row calls for is open (a
        // new record opens some only as its choices are made).
        qf::test::WriteBytes(appDir.filePath(QStringLiteral("source.txt")), window->WholeSource());
        window->Open(appDir.filePath(QStringLiteral("source.txt")));
        prompt->clear();
        window->ClickRow(0);
        window->PressModify();
        // The keys go to the page's window (a progress box of the import
        // may have been the active one).
        QWidget* top = window->Page()->window();
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top);
    }
    void TearDown() override
    {
        window.reset();
        qf::Clock::reset();
    }

    // The controls of the open entry of type T that the clerk can reach.
    template <class T>
    QList<T*> Reachable()
    {
        QList<T*> found;
        for (T* w : window->Page()->findChildren<T*>())
            if (w->isEnabled() && w->isVisibleTo(window->Page()) && w->focusPolicy() != Qt::NoFocus)
                found << w;
        return found;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

// What a control shows as its text.
QString Shown(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    return QString();
}

// One Tab after a date goes to the next field: digits typed then are that
// field's, and the date keeps its day. Shift+Tab comes back to the date, and
// Left and Right walk its parts.
TEST_P(EntryKeys, OneTabLeavesADateAndTheNextFieldGetsWhatIsTyped)
{
    const QList<CDateField*> dates = Reachable<CDateField>();
    if (dates.isEmpty())
        GTEST_SKIP() << "no date field";
    for (CDateField* date : dates) {
        SCOPED_TRACE(date->objectName().toStdString());
        date->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(date->hasFocus());
        const QDate day = date->date();
        QTest::keyClick(date, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next == date || date->isAncestorOf(next)) << "the date kept the focus";
        const QString before = Shown(next);
        TypeKeys(next, QStringLiteral("5000"));
        EXPECT_EQ(date->date(), day) << "what was typed went into the date";
        if (auto* edit = qobject_cast<QLineEdit*>(next); edit && !edit->isReadOnly()) {
            EXPECT_NE(Shown(next), before) << next->objectName().toStdString() << " took nothing";
        }

        QTest::keyClick(next, Qt::Key_Backtab);
        EXPECT_TRUE(date->hasFocus()) << "Shift+Tab does not come back to the date";
        date->setCurrentSectionIndex(0);
        QTest::keyClick(date, Qt::Key_Right);
        EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
        QTest::keyClick(date, Qt::Key_Right);
        EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Left);
        EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
        EXPECT_TRUE(date->hasFocus());
        EXPECT_EQ(date->date(), day);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, EntryKeys, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) { return std::string(info.param.name); });

} // namespace
