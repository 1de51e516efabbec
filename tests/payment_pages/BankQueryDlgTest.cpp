// The two bank query dialogs over a small reference database, answered from
// a timer while they run modally, alone and from the page's 查询 button.
#include "SingleEntryTestSupport.h"

#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/CQuickQueryBankDlg.h"
#include "payment_pages/CReferenceDatabase.h"

#include <QFile>
#include <QFocusEvent>
#include <QPushButton>

#include <optional>

namespace {

using namespace qf::test;

void focusOut(QWidget* w)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// A pick from the drop-down list, as the user makes it.
void choose(QComboBox* box, const QString& text)
{
    // findText gives -1 for a text that is not an item, and an ASSERT inside a void helper returns
    // only from the helper: the test is marked failed, the box is left as it was, and the caller
    // carries on.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand; handlers
    // connected to activated then run as they would for a user's pick, and the cascade below
    // depends on them.
    emit box->activated(index);
}

QComboBox* box(QWidget* dialog, int id)
{
    // Looks the combo box up on the dialog by its numeric control id.
    return PageControl<QComboBox>(dialog, id);
}

// The cascade to the Hangzhou branch, as a user goes through it.
void chooseHangzhouBranch(QWidget* d)
{
    // The first two boxes get a Tab focus-in before the pick because, as the tests below show,
    // entering them is what fills their lists; the third and fourth boxes are filled from the
    // choice made in the box above them.
    SendFocusIn(box(d, 1344), Qt::TabFocusReason);
    choose(box(d, 1344), QStringLiteral("工商银行"));
    SendFocusIn(box(d, 1345), Qt::TabFocusReason);
    choose(box(d, 1345), QStringLiteral("浙江"));
    choose(box(d, 1346), QStringLiteral("杭州"));
    choose(box(d, 1347), QStringLiteral("工商银行杭州分行"));
}

QString edit(QWidget* dialog, int id)
{
    return PageControl<QLineEdit>(dialog, id)->text();
}

class BankQuery : public SingleEntryFixture<> {
protected:
    // Each test gets a fresh reference database, registered for the whole process. Rows go into
    // every table in an order other than the one the dialogs list them in, so the expected item
    // lists also check the dialogs' ordering.
    BankQuery()
    {
        doc.emplace();
        // The destructor body unregisters with nullptr before the optional member is destroyed, so
        // no dialog can reach the database after it is gone.
        qf::RegisterReferenceDocument(&*doc);
        using T = QList<QByteArrayList>;
        insert(ReferenceTable::ApsBank, T{{"B1", gbk("中国银行")}, {"B2", gbk("工商银行")}, {"B3", gbk("建设银行")}});
        insert(ReferenceTable::ApsProvince, T{{"P1", gbk("浙江")}, {"P2", gbk("北京")}});
        // A city row carries its province code as the third field, and a branch row carries its
        // bank and city codes. The branches offered for bank B2 and city C1 are therefore the two
        // 工商银行 rows, never 中国银行杭州分行.
        insert(ReferenceTable::ApsCity, T{{"C2", gbk("宁波"), "P1"}, {"C1", gbk("杭州"), "P1"}, {"C3", gbk("北京市"), "P2"}});
        insert(ReferenceTable::ApsBranch, T{{"102331000022", gbk("工商银行西湖支行"), "B2", "C1"},
                                            {"102331000011", gbk("工商银行杭州分行"), "B2", "C1"},
                                            {"104331000033", gbk("中国银行杭州分行"), "B1", "C1"}});
        insert(ReferenceTable::SameCityBank, T{{"S2", gbk("农业银行")}, {"S1", gbk("工商银行")}});
        insert(ReferenceTable::SameCityTransfer,
               T{{"0002", gbk("宁波交换所"), "102002", gbk("工行宁波清算"), "S1"},
                 {"0001", gbk("杭州交换所"), "102001", gbk("工行杭州清算"), "S1"}});
        // Whatever the prompt recorded while the fixture was set up is dropped, so each test
        // counts only its own messages.
        prompt->clear();
    }
    ~BankQuery() override { qf::RegisterReferenceDocument(nullptr); }

    // Reference rows are byte lists, so names are turned from the UTF-8 literals into the codec's
    // bytes before they are inserted.
    static QByteArray gbk(const char* utf8) { return qf::AnsiCodec::encode(QString::fromUtf8(utf8)); }
    void insert(ReferenceTableType type, const QList<QByteArrayList>& rows)
    {
        // Every insertion must return 0. A failing ASSERT leaves only insert, so the constructor
        // goes on with the other tables and the failure is still reported.
        for (const QByteArrayList& r : rows)
            ASSERT_EQ(doc->InsertReferenceRow(r, type), 0);
    }

    // emplace in the constructor creates it after the fixture base. The failing-lookup test closes
    // its database through this member.
    std::optional<CReferenceDatabase> doc;
};

TEST_F(BankQuery, QuickQueryCascadesFromBankAndProvinceToABranch)
{
    // The dialog is built first. AnswerNextDialog runs the lambda once exec has the dialog up
    // modally, and exec returns when the lambda presses a button.
    CQuickQueryBankDlg dialog;
    AnswerNextDialog<CQuickQueryBankDlg>([](CQuickQueryBankDlg* d) {
        SendFocusIn(box(d, 1344), Qt::TabFocusReason);
        EXPECT_EQ(ComboItems(box(d, 1344)), QStringList({QStringLiteral("工商银行"), QStringLiteral("建设银行"),
                                                    QStringLiteral("中国银行")}));
        SendFocusIn(box(d, 1345), Qt::MouseFocusReason);
        EXPECT_EQ(ComboItems(box(d, 1345)), QStringList({QStringLiteral("北京"), QStringLiteral("浙江")}));
        choose(box(d, 1345), QStringLiteral("浙江"));
        // Only the province's own cities (P1) are listed: 北京市 belongs to P2 and is left out.
        EXPECT_EQ(ComboItems(box(d, 1346)), QStringList({QStringLiteral("杭州"), QStringLiteral("宁波")}));
        // A city before any bank leaves the branches alone.
        choose(box(d, 1346), QStringLiteral("杭州"));
        EXPECT_EQ(box(d, 1347)->count(), 0);

        choose(box(d, 1344), QStringLiteral("工商银行"));
        choose(box(d, 1346), QStringLiteral("杭州"));
        EXPECT_EQ(ComboItems(box(d, 1347)),
                  QStringList({QStringLiteral("工商银行杭州分行"), QStringLiteral("工商银行西湖支行")}));
        choose(box(d, 1347), QStringLiteral("工商银行西湖支行"));
        // Picking a branch writes its number into field 1348: 西湖支行 gives 102331000022.
        EXPECT_EQ(edit(d, 1348), QStringLiteral("102331000022"));

        // Another province empties only the cities.
        choose(box(d, 1345), QStringLiteral("北京"));
        EXPECT_EQ(ComboItems(box(d, 1346)), QStringList({QStringLiteral("北京市")}));
        // Changing the province touches neither the two branch items nor the branch number.
        EXPECT_EQ(box(d, 1347)->count(), 2);
        EXPECT_EQ(edit(d, 1348), QStringLiteral("102331000022"));

        // The focus back from a message box keeps the bank, and so does the
        // user's Tab: entering the box never changes it.
        SendFocusIn(box(d, 1344), Qt::ActiveWindowFocusReason);
        EXPECT_EQ(box(d, 1344)->currentText(), QStringLiteral("工商银行"));
        SendFocusIn(box(d, 1344), Qt::BacktabFocusReason);
        EXPECT_EQ(box(d, 1344)->currentText(), QStringLiteral("工商银行"));

        // 确定 clicked: a typed branch name, the last chosen number.
        box(d, 1347)->setEditText(QStringLiteral("自填网点"));
        PageControl<QLineEdit>(d, 1348)->setText(QStringLiteral("999"));
        QTest::mouseClick(PageControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    // The accepted name comes from the box's edited text, but the number is the one from the last
    // list pick (102331000022), not the 999 typed into the field.
    EXPECT_EQ(dialog.m_strBranchName, QStringLiteral("自填网点"));
    EXPECT_EQ(dialog.m_strBranchNo, QStringLiteral("102331000022"));
    EXPECT_TRUE(prompt->messages().isEmpty());

    // Enter on 确定: the typed number, the last name chosen from the list.
    CQuickQueryBankDlg second;
    AnswerNextDialog<CQuickQueryBankDlg>([](CQuickQueryBankDlg* d) {
        chooseHangzhouBranch(d);
        box(d, 1347)->setEditText(QStringLiteral("typed"));
        PageControl<QLineEdit>(d, 1348)->setText(QStringLiteral("888"));
        // Elsewhere Enter only moves on.
        QTest::keyClick(PageControl<QLineEdit>(d, 1348), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(PageControl<QPushButton>(d, 1), Qt::Key_Return);
    });
    ASSERT_EQ(second.exec(), QDialog::Accepted);
    EXPECT_EQ(second.m_strBranchName, QStringLiteral("工商银行杭州分行"));
    EXPECT_EQ(second.m_strBranchNo, QStringLiteral("888"));
}

TEST_F(BankQuery, AFailingLookupShowsItsMessageOnce)
{
    // A database that cannot be opened again (a FIFO in its place).
    doc->m_database.Close();
    // The removal must succeed: the database file existed at DatabasePath when it was closed.
    ASSERT_TRUE(QFile::remove(CReferenceDatabase::DatabasePath()));
    const ScopedFifo fifo(CReferenceDatabase::DatabasePath());
    ASSERT_TRUE(fifo.made());
    CQuickQueryBankDlg dialog;
    // The dialog is never exec'ed here. The focus-in alone starts the lookup, and the lookup's
    // failure reaches the prompt once.
    SendFocusIn(box(&dialog, 1344), Qt::TabFocusReason);
    ASSERT_EQ(prompt->messages().size(), 1);
    // Closing the message box gives the focus back: no second look-up.
    SendFocusIn(box(&dialog, 1344), Qt::ActiveWindowFocusReason);
    // A popup focus reason does not start a lookup either. The bank box stays empty because
    // nothing could be loaded.
    SendFocusIn(box(&dialog, 1344), Qt::PopupFocusReason);
    EXPECT_EQ(prompt->messages().size(), 1);
    EXPECT_EQ(box(&dialog, 1344)->count(), 0);
}

TEST_F(BankQuery, NormalQueryFillsTheClearingHouseFromAChosenOrTypedName)
{
    CNormalQueryBankDlg dialog;
    AnswerNextDialog<CNormalQueryBankDlg>([](CNormalQueryBankDlg* d) {
        // The first box of this dialog is filled without any focus-in, from the same-city bank
        // table. Both of its rows are listed.
        EXPECT_EQ(ComboItems(box(d, 1351)), QStringList({QStringLiteral("工商银行"), QStringLiteral("农业银行")}));
        choose(box(d, 1351), QStringLiteral("工商银行"));
        EXPECT_EQ(ComboItems(box(d, 1352)), QStringList({QStringLiteral("工行杭州清算"), QStringLiteral("工行宁波清算")}));
        // Typing the name and leaving the box is enough; no pick from the list is needed.
        // Focus-out finds the 宁波 transfer row and fills the three fields from it: 0002, 宁波交换所,
        // 102002.
        box(d, 1352)->setEditText(QStringLiteral("工行宁波清算"));
        focusOut(box(d, 1352));
        EXPECT_EQ(edit(d, 1353), QStringLiteral("0002"));
        EXPECT_EQ(edit(d, 1349), QStringLiteral("宁波交换所"));
        EXPECT_EQ(edit(d, 1350), QStringLiteral("102002"));
        // A name without a row keeps the three fields.
        box(d, 1352)->setEditText(QStringLiteral("无此行"));
        // An unknown name leaves the values of the earlier match in place, while the result's bank
        // name is still the typed text itself.
        focusOut(box(d, 1352));
        EXPECT_EQ(edit(d, 1353), QStringLiteral("0002"));
        QTest::mouseClick(PageControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strClearingHouseNo, QStringLiteral("0002"));
    EXPECT_EQ(dialog.m_strClearingHouseName, QStringLiteral("宁波交换所"));
    EXPECT_EQ(dialog.m_strClearingBankNo, QStringLiteral("102002"));
    EXPECT_EQ(dialog.m_strClearingBankName, QStringLiteral("无此行"));
}

TEST_F(BankQuery, ThePageTakesTheBranchOnOkAndNothingOnCancel)
{
    // The page's fields get known old values first, so that both the cancelled and the accepted
    // query can be checked against them.
    ClickControl(page, 1125);
    SetControlText(page, 1110, QStringLiteral("old-no"));
    SetControlText(page, 1111, QStringLiteral("old-name"));
    AnswerNextDialog<CQuickQueryBankDlg>(
        [](CQuickQueryBankDlg* d) { QTest::mouseClick(PageControl<QPushButton>(d, 2), Qt::LeftButton); });
    // Button 2 ends the query without accepting, and the page keeps its old text in 1110 and 1111.
    ClickControl(page, 1343);
    EXPECT_EQ(ControlText(page, 1110), QStringLiteral("old-no"));
    EXPECT_EQ(ControlText(page, 1111), QStringLiteral("old-name"));

    SetControlText(page, 1108, QStringLiteral("kept"));
    AnswerNextDialog<CQuickQueryBankDlg>([](CQuickQueryBankDlg* d) {
        chooseHangzhouBranch(d);
        QTest::mouseClick(PageControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    // After an accepted query the page takes the branch number and name into 1110 and 1111 and
    // leaves other fields, such as 1108, alone.
    ClickControl(page, 1343);
    EXPECT_EQ(ControlText(page, 1110), QStringLiteral("102331000011"));
    EXPECT_EQ(ControlText(page, 1111), QStringLiteral("工商银行杭州分行"));
    EXPECT_EQ(ControlText(page, 1108), QStringLiteral("kept"));
}

} // namespace

namespace {

TEST_F(BankQuery, TabbingIntoTheBankBoxFillsIt)
{
    CQuickQueryBankDlg dialog;
    // The dialog is shown and waited on until it is active, so the Shift+Tab below is real focus
    // traversal rather than a sent event.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* province = box(&dialog, 1345);
    province->setFocus();
    // Backtab from the province box moves the focus to the bank box, and that user move fills it
    // with all three banks.
    QTest::keyClick(province, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), box(&dialog, 1344));
    EXPECT_EQ(box(&dialog, 1344)->count(), 3);
    EXPECT_EQ(province->count(), 0); // its own setFocus() was no user's move
}

} // namespace
