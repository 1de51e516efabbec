/*
 * Tests ShowNotice, which writes a message into the global notice box g_pNoticeBox when one is
 * installed. ScopedNoticeBox installs a box for one scope and puts back the previous one, so boxes
 * can nest and the tests end with none set. The second test finds the box's children by object
 * name and checks the layout after a long message. It also checks that showing the box is not
 * modal and that its OK button hides it but leaves it installed.
 */
#include "framework/CMyMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ShowNotice, WithoutANoticeBoxDoesNothing)
{
    // Precondition: no earlier test left a box installed. Without one, the call must simply
    // return.
    ASSERT_EQ(g_pNoticeBox, nullptr);
    ShowNotice(QStringLiteral("已超过代发工具上限一万条!导入终止!"));
}

TEST(ShowNotice, PutsTheTextInTheCentredStaticAndNeverBlocks)
{
    QWidget page;
    page.show();
    qf::ScopedNoticeBox notice(&page);
    ASSERT_EQ(g_pNoticeBox, notice.box());
    CMyMessageBox& box = *notice.box();
    EXPECT_EQ(box.objectName(), QStringLiteral("CMyMessageBox"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("提示"));
    auto* message = box.findChild<QLabel*>(QStringLiteral("1455"));
    ASSERT_NE(message, nullptr);
    auto* cancel = box.findChild<QPushButton*>(QStringLiteral("2"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());

    // Six repeats make a long text; the message label must keep its fixed size and stay centred
    // rather than grow.
    const QString longText = QStringLiteral("第12行文件格式错误,导入失败!").repeated(6);
    ShowNotice(longText);
    EXPECT_FALSE(notice.isShown()) << "the caller shows the box";
    EXPECT_EQ(notice.text(), longText);
    EXPECT_EQ(message->size(), CMyMessageBox::kStaticSize);
    EXPECT_EQ(message->geometry().center(), box.rect().center());

    box.show();
    // Lets the show take effect before isShown is checked.
    QApplication::processEvents();
    EXPECT_TRUE(notice.isShown());
    EXPECT_FALSE(box.isModal());
    // No active modal widget means the notice does not block its caller.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(cancel->isVisible());

    ShowNotice(QStringLiteral("已超过批量代扣上限五千条!导入终止!"));
    EXPECT_EQ(notice.text(), QStringLiteral("已超过批量代扣上限五千条!导入终止!"));

    // The button with object name "1" is the one whose click must hide the box.
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_FALSE(notice.isShown()) << "确定 hides the box";
    EXPECT_EQ(g_pNoticeBox, &box) << "and keeps it for the next notice";
}

TEST(ShowNotice, ScopedBoxRestoresThePreviousOne)
{
    {
        qf::ScopedNoticeBox outer;
        {
            qf::ScopedNoticeBox inner;
            EXPECT_EQ(g_pNoticeBox, inner.box());
        }
        EXPECT_EQ(g_pNoticeBox, outer.box());
    }
    EXPECT_EQ(g_pNoticeBox, nullptr);
}

} // namespace
