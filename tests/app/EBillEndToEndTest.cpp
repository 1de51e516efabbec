// One e-bill batch from the menu to the issue file and back, through the
// main window, the business view and the e-bill batch issue page.
#include "ShellFixture.h"
#include "app/CBusinessView.h"
#include "app/CMainFrame.h"
#include "bills/CBatchDigitalTicketDlg.h"
#include "common/PageControls.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Answer = qf::Prompt::Answer;

class EBillEndToEnd : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        qf::Clock::reset();
    }

    // The form's own controls: the hidden search frame reuses some ids.
    template <typename T = QWidget>
    T* Control(int id) const { return qf::test::FindControlOutside<T>(page, id, page->m_frameSearch); }
    void Click(int id) const { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    void Type(int id, const QString& text) const { QTest::keyClicks(Control(id), text); }
    void Put(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }

    CBatchDigitalTicketDlg* page = nullptr;
};

TEST_F(EBillEndToEnd, KeyedBankAcceptanceSavedAndOpenedAgain)
{
    qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
    ASSERT_NE(frame->Action(32848), nullptr);
    EXPECT_EQ(frame->Action(32848)->text(), QStringLiteral("批量出票"));
    frame->Action(32848)->trigger();
    deliver();
    page = qobject_cast<CBatchDigitalTicketDlg*>(view->CurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());

    Click(1045);
    Type(1491, QStringLiteral("330100001"));
    Click(1492);
    // Digits are typed; Chinese texts arrive whole, as from an input method.
    const std::pair<int, const char*> fields[] = {
        {1405, "2500.5"}, {1468, "杭州甲公司"}, {1470, "6222001"}, {1472, "某银行杭州分行"},
        {1473, "307331000011"}, {1534, "澜屿银行总行"}, {1519, "307640519866"},
    };
    for (const auto& [id, text] : fields) {
        const QString value = QString::fromUtf8(text);
        if (value.front().unicode() < 0x80)
            Type(id, value);
        else
            Put(id, value);
    }
    Click(1528);
    Click(1044);
    CListControl* list = Control<CListControl>(1057);
    ASSERT_EQ(list->GetItemCount(), 1) << prompt->messages().join('\n').toStdString();
    const QStringList row = list->Model()->RowTexts(0);
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("2500.50"));

    const QString path = appDir.filePath(QStringLiteral("电子票据批量出票-20240315103005.txt"));
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    Click(1053);
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("电子票据批量出票-20240315103005"));
    EXPECT_EQ(qf::AnsiCodec::decode(qf::test::ReadBytes(path)).count(QStringLiteral("\r\n")), 2);

    prompt->clear();
    prompt->pushFile(path);
    Click(1049);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("成功导入1条信息（第1行为标题行，未导入）")});
    ASSERT_EQ(list->GetItemCount(), 1);
    // The amount read back is written as the edit tidies a keyed one when
    // the focus leaves it.
    QStringList read = row;
    read[4] = QStringLiteral("2500.50");
    EXPECT_EQ(list->Model()->RowTexts(0), read);
    EXPECT_EQ(Control<QLabel>(1421)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("2500.50"));

    // Saved: 退出 leaves without the unsaved-data question.
    prompt->clear();
    prompt->pushAnswer(Answer::Ok);
    Click(1086);
    deliver();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确定退出到欢迎界面？")});
    EXPECT_FALSE(page->isVisible());
}

} // namespace
