/*
 * Opens each page of the main window at two screen sizes, and each dialog on its own, then
 * measures what a clerk could not read or use. LayoutFaults walks a page's visible widgets and
 * sets the text each control holds against the room it has; ColumnFaults counts the label columns
 * of paired forms. AddFixtureRow fills the lists with their longest values before measuring, and
 * RemoveFixtureRow takes a row back off afterwards. The PageLayout fixture sizes the frame and
 * finds the page being shown. The about box and the message box are measured from a zero-delay
 * timer that fires inside their modal loops.
 */
#include "ShellFixture.h"
#include "app/CAboutDlg.h"
#include "bills/CDraftAccountChooseDlg.h"
#include "counter/CertificateSelectDialog.h"
#include "framework/CCardBinManageDlg.h"
#include "framework/CMyMessageBox.h"
#include "framework/CProgressDlg.h"
#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/CPrintGotoDlg.h"
#include "payment_pages/CPrintParentDlg.h"
#include "payment_pages/CQuickQueryBankDlg.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CFileInputDlg.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/CUpdateInfoDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "common/ListRows.h"
#include "framework/CListControl.h"
#include "framework/PairsLayout.h"
#include "platform/Prompt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Text the check measures fields with: digits, the widest of what most
// fields hold.
int DigitsWidth(const QFontMetrics& fm, int count)
{
    // Measures a run of `count` zeros in the widget's own font, so a field checked for 12
    // characters must be as wide as twelve zeros.
    return fm.horizontalAdvance(QString(count, QLatin1Char('0')));
}

// Builds the name a fault is reported by: class name, object name, any label, button or group text
// in quotes, and the current width. A QLabel named x showing y at 80 pixels gives `QLabel x"y" (80
// wide)`.
QString Describe(const QWidget* w)
{
    QString name = w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w))
        name += QLatin1Char('"') + label->text() + QLatin1Char('"');
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        name += QLatin1Char('"') + button->text() + QLatin1Char('"');
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        name += QLatin1Char('"') + box->title() + QLatin1Char('"');
    return QStringLiteral("%1 %2 (%3 wide)").arg(QString::fromLatin1(w->metaObject()->className()), name).arg(w->width());
}

// Where a widget can be seen inside `window`, its parents clipping it.
QRect ShownPart(const QWidget* w, const QWidget* window)
{
    // Starts from the widget's whole rectangle in window coordinates; each ancestor then trims it
    // to its own rectangle.
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        // Stops at `window`, so parents above it do not clip. If `window` is not an ancestor, the
        // loop runs to the top-level widget.
        if (p == window)
            break;
    }
    return shown;
}

// Whether the user can scroll a part of `page` into sight, down or sideways.
bool Scrolls(const QWidget* page)
{
    // Only visible bars with something to scroll (maximum above 0) count. A bar two parents below
    // an item view belongs to that list's own rows, not the page, so it is ignored.
    for (const QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->maximum() > 0
            && !qobject_cast<QAbstractItemView*>(bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr))
            return true;
    return false;
}

// What a clerk could not read or use on `page` as shown in `window`: entry
// fields narrower than the characters they take (at most 12), labels,
// buttons, group and column titles cut, controls outside the window.
QStringList LayoutFaults(QWidget* page, const QWidget* window)
{
    QStringList faults;
    // Worked out once per page: when the page scrolls, the outside-the-window check is dropped for
    // every widget, because the user can scroll clipped controls into sight.
    const bool scrolls = Scrolls(page);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        // Only the kinds measured below also get the outside-the-window check at the end.
        bool checked = true;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The editors inside drop-downs and date fields are sized by their owners.
            if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;
            // An unlimited QLineEdit has a maxLength of 32767, so it is held to 12 characters. A
            // field limited to 6 needs six zeros plus 8 pixels.
            const int chars = std::min(edit->maxLength(), 12);
            if (edit->width() < DigitsWidth(fm, chars) + 8)
                faults << QStringLiteral("field narrower than %1 characters: %2").arg(chars).arg(Describe(w));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Empty labels have nothing to cut. Wrapped and rich-text labels do not lay out as the
            // plain lines measured here, so they are skipped.
            if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
                continue;
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, fm.horizontalAdvance(line));
            const QRect room = label->contentsRect();
            // Each line is measured on its own. The height allows 2 pixels of slack: three lines
            // of a 17-pixel font need at least 49 pixels of contents height.
            if (widest > room.width() || fm.height() * int(lines.size()) > room.height() + 2)
                faults << QStringLiteral("label cut: %1").arg(Describe(w));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            // Radio buttons and check boxes need 18 pixels beside their text for the indicator;
            // other buttons need 8.
            const int indicator = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w) ? 18 : 8;
            // The '&' marks are mnemonics and are not drawn, so they are left out of the measured
            // width.
            if (fm.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + indicator > button->width())
                faults << QStringLiteral("button text cut: %1").arg(Describe(w));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (!box->title().isEmpty() && fm.horizontalAdvance(box->title()) + 12 > box->width())
                faults << QStringLiteral("group title cut: %1").arg(Describe(w));
        } else if (auto* list = qobject_cast<QTableView*>(w)) {
            const QHeaderView* header = list->horizontalHeader();
            const QFontMetrics hm = header->fontMetrics();
            // Every shown column is checked twice. Its title, in the header's font plus 12 pixels,
            // must fit the section. Each cell, in the list's font plus 10, must fit as well. The
            // cells walked include the fixture row.
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
                const int room = header->sectionSize(c);
                if (hm.horizontalAdvance(title) + 12 > room)
                    faults << QStringLiteral("column title cut: %1 \"%2\" (%3 wide)").arg(w->objectName(), title).arg(room);
                for (int r = 0; r < list->model()->rowCount(); ++r) {
                    const QString text = list->model()->index(r, c).data().toString();
                    if (list->fontMetrics().horizontalAdvance(text) + 10 > room)
                        faults << QStringLiteral("cell cut: %1 \"%2\" (%3 wide)").arg(w->objectName(), text).arg(room);
                }
            }
        } else {
            checked = false;
        }
        // Any difference between the clipped and the whole rectangle means a parent or the window
        // cuts part of the control off.
        if (checked && !scrolls && ShownPart(w, window) != QRect(w->mapTo(window, QPoint(0, 0)), w->size()))
            faults << QStringLiteral("outside the window: %1").arg(Describe(w));
    }
    return faults;
}

// A form of many fields laid in one column: at an older screen its labels
// stand in two columns at least.
QStringList ColumnFaults(QWidget* page, int columns)
{
    QStringList faults;
    for (QWidget* holder : page->findChildren<QWidget*>()) {
        // Only visible widgets laid out by a PairsLayout are forms checked here.
        auto* pairs = dynamic_cast<qf::PairsLayout*>(holder->layout());
        if (!pairs || !holder->isVisible())
            continue;
        QSet<int> lefts;
        int labels = 0;
        for (int i = 0; i < pairs->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(pairs->itemAt(i)->widget());
                label && label->isVisible() && !label->text().isEmpty()) {
                ++labels;
                // Labels that share a left edge stand in one column, so the number of distinct x
                // positions is the number of columns.
                lefts.insert(label->x());
            }
        // Forms with fewer than 8 shown labels are left alone. Seventeen labels laid three across
        // give three distinct lefts and pass a check for 3.
        if (labels >= 8 && lefts.size() != columns)
            faults << QStringLiteral("%1 lays its fields in %2 columns, not %3")
                          .arg(Describe(holder))
                          .arg(lefts.size())
                          .arg(columns);
    }
    return faults;
}

// The longest values the lists take: a 19-digit account and the largest
// two-decimal amount; other columns get their own title.
void AddFixtureRow(QWidget* page)
{
    for (CListControl* list : page->findChildren<CListControl*>()) {
        if (!list->isVisible() || list->GetColumnCount() == 0)
            continue;
        // The first column gets a three-digit value. Each later column is filled according to its
        // heading.
        QStringList row{QStringLiteral("999")};
        for (int c = 1; c < list->GetColumnCount(); ++c) {
            const QString title = list->GetColumnHeading(c);
            QString value = title;
            // Headings matching the account words get the 19-digit account, and those matching the
            // amount word get the largest amount. Any other column is filled with its own heading,
            // so it is at least as wide as its title.
            if (title.contains(QStringLiteral("账号")) || title.endsWith(QStringLiteral("账户")))
                value = QStringLiteral("6222020200112233445");
            else if (title.contains(QStringLiteral("金额")))
                value = QStringLiteral("9999999999999.99");
            row << value;
        }
        // The row goes in through the list's document, so the list shows it before the page is
        // measured.
        qf::test::WithDocumentOf(list, [&](qf::ListDocument& document) { qf::test::AppendShown(document, row); });
    }
}

// Takes the last row off each list that has rows, after the page has been measured.
void RemoveFixtureRow(QWidget* page)
{
    for (CListControl* list : page->findChildren<CListControl*>())
        if (list->GetItemCount() > 0)
            qf::test::WithDocumentOf(list, [](qf::ListDocument& document) { qf::test::RemoveLastRow(document); });
}

class PageLayout : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Every test starts at 1366x768. Events are processed so layouts settle before the first
        // page opens.
        frame->resize(1366, 768);
        QApplication::processEvents();
    }

    QWidget* shownPage() const
    {
        // Returns the first visible page among the view's pages, or nullptr when none is shown.
        for (CBaseDialog* page : view->Pages())
            if (page->isVisible())
                return page;
        return nullptr;
    }
};

// Pairs a frame command with the object name of the page it is expected to show.
struct PageCommand {
    int command;
    const char* page;
};

// Every page a menu entry or a top button opens.
const PageCommand kPages[] = {
    {32809, "CBatchTransforDlg"}, {32810, "CBatchTansforKuahangDlg"},
    {32794, "CProxyPayrollDlg"}, {32853, "CBatchTansforKuahangNDlg"},
    {32845, "CBatchTicketDlg"}, {32834, "CAccountOfTicketDrawerList"},
    {32835, "CAccountOfTicketAcceptorList"}, {32848, "CBatchDigitalTicketDlg"},
    {32837, "CAccountOfDigitalTicketPayeeList"}, {32839, "CAccountofDigitalTicketAcceptorList"},
    {32850, "CAccountListOfPaymentDlg"}, {32852, "CProxyReimbursementDlg"},
    {32854, "CBatchTansforAddAccountDlg"}, {32877, "CGMProxyPayrollDlg"},
    {32878, "CGMKuaHangProxyPayrollDlg"}, {32880, "CGMAddAllAccountDlg"},
    {32881, "CGMAddAccountDlg"}, {32795, "CAccountListOfReceivablesDlg"},
};

} // namespace

TEST(PageFonts, ChineseTextHasAFont)
{
    // Without a CJK font every Chinese text would show as boxes.
    const QFont font = QApplication::font();
    // Checks that the application font has a glyph for a Chinese character and that the font
    // database lists at least one Simplified Chinese family.
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'澜')) << font.family().toStdString();
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
}

TEST_F(PageLayout, EveryPageIsUsableAt1366x768)
{
    for (const PageCommand& c : kPages) {
        SCOPED_TRACE(c.page);
        // Command 32794 is opened through top button 1004 instead of its menu action.
        if (c.command == 32794)
            QTest::mouseClick(top->Button(1004), Qt::LeftButton); // its top button
        else
            frame->Action(c.command)->trigger();
        deliver();
        QWidget* page = shownPage();
        ASSERT_NE(page, nullptr);
        // Makes sure the command opened the page it is listed with, not whichever page was shown
        // before.
        ASSERT_EQ(page->objectName(), QString::fromLatin1(c.page));
        AddFixtureRow(page);
        QApplication::processEvents();
        // The screenshot is saved before measuring, so a failing page can be looked at.
        qf::test::SaveScreenshot(frame->grab().toImage(),
                                 QStringLiteral("layout-1366x768/%1.png").arg(QString::fromLatin1(c.page)));
        QStringList faults = LayoutFaults(page, frame.get());
        // The counter's full account opening, three pairs a row.
        if (qstrcmp(c.page, "CGMAddAllAccountDlg") == 0)
            faults << ColumnFaults(page, 3);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Undoes the fixture row before the next page, since every list it touches stays in the
        // frame.
        RemoveFixtureRow(page);
    }
}

TEST_F(PageLayout, AtAnOlder1024x768ScreenEveryPageScrollsToWhatItCannotShow)
{
    frame->resize(1024, 768);
    QApplication::processEvents();
    for (const PageCommand& c : kPages) {
        SCOPED_TRACE(c.page);
        // Uses the frame's action when one exists for the command, and otherwise clicks top button
        // 1004. No fixture row is added at this size.
        frame->Action(c.command) ? frame->Action(c.command)->trigger()
                                 : QTest::mouseClick(top->Button(1004), Qt::LeftButton);
        deliver();
        QWidget* page = shownPage();
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        qf::test::SaveScreenshot(frame->grab().toImage(),
                                 QStringLiteral("layout-1024x768/%1.png").arg(QString::fromLatin1(c.page)));
        // Here an entry field or label clipped by a page that scrolls is not a fault, since
        // Scrolls turns the window check off.
        QStringList faults = LayoutFaults(page, frame.get());
        // The counter's full account opening, 17 fields, in two columns.
        if (qstrcmp(c.page, "CGMAddAllAccountDlg") == 0)
            faults << ColumnFaults(page, 2);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Every dialog and chooser the menu entries and their pages open fits an
// 800x600 screen at its least size, a window manager's frame around it: its
// search fields narrower, its list scrolling.
TEST_F(PageLayout, EveryDialogFitsAn800x600ScreenAtItsLeastSize)
{
    // A title bar and a border on each side, as the window managers draw them.
    const QSize frameAllowance(2 * 4, 30 + 4);
    const struct {
        const char* name;
        std::function<QDialog*()> make;
    } dialogs[] = {
        {"CPaymentAccountChooseDlg", [] { return new CPaymentAccountChooseDlg; }},
        {"CRecableAccountChooseDlg", [] { return new CRecableAccountChooseDlg; }},
        {"CDraftAccountChooseDlg", [] { return new CDraftAccountChooseDlg; }},
        {"CBankChooseDlg", [] { return new CBankChooseDlg; }},
        {"CBankzrChooseDlg", [] { return new CBankzrChooseDlg; }},
        {"CVipCodeChooseDlg", [] { return new CVipCodeChooseDlg; }},
        {"CQuickQueryBankDlg", [] { return new CQuickQueryBankDlg; }},
        {"CNormalQueryBankDlg", [] { return new CNormalQueryBankDlg; }},
        {"CCardBinManageDlg", [] { return new CCardBinManageDlg; }},
        {"CFileInputDlg", [] { return new CFileInputDlg; }},
        {"CFileNewInputDlg", [] { return new CFileNewInputDlg; }},
        {"CUpdateInfoDlg", [] { return new CUpdateInfoDlg; }},
        {"CertificateSelectDialog", [] { return new qf::CertificateSelectDialog({}); }},
        {"CPrintParentDlg", [] { return new CPrintParentDlg; }},
        {"CPrintGotoDlg", [] { return new CPrintGotoDlg(3, 1); }},
        {"CProgressDlg", [] { return new CProgressDlg; }},
        {"CMyMessageBox", [] { return new CMyMessageBox; }},
        {"CAboutDlg", [] { return new CAboutDlg; }},
        {"CAboutDlg2", [] { return new CAboutDlg2; }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // The unique_ptr deletes each dialog at the end of its turn.
        const std::unique_ptr<QDialog> dialog(d.make());
        dialog->show();
        QApplication::processEvents();
        // The least size is the largest of the size hint's minimum, any set minimum and the
        // layout's total minimum.
        QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        if (dialog->layout())
            least = least.expandedTo(dialog->layout()->totalMinimumSize());
        // A least size of 780x560 becomes 788x594 with the frame, which fits 800x600.
        const QSize withFrame = least + frameAllowance;
        EXPECT_LE(withFrame.width(), 800) << "least " << least.width() << "x" << least.height();
        EXPECT_LE(withFrame.height(), 600) << "least " << least.width() << "x" << least.height();
        // Shown at that size, nothing stands past its right edge.
        dialog->resize(least);
        QApplication::processEvents();
        // Only direct children are checked. right() is x plus width minus 1, so the last pixel a
        // child may reach is width minus 1.
        for (const QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && !w->isWindow()) {
                EXPECT_LE(w->geometry().right(), dialog->width() - 1) << Describe(w).toStdString();
            }
        }
        dialog->hide();
    }
}

TEST_F(PageLayout, TheAboutBoxShowsItsTextsWhole)
{
    QStringList faults;
    // The timer fires once OnCommand's modal loop is running, so the active modal widget is the
    // about box.
    QTimer::singleShot(0, qApp, [&faults] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        qf::test::SaveScreenshot(dialog->grab().toImage(), QStringLiteral("layout-1366x768/CAboutDlg.png"));
        faults = LayoutFaults(dialog, dialog);
        // The empty entry shows the callback ran. Without it, an about box with no faults could
        // not be told from one that never appeared.
        faults.prepend(QString()); // seen
        dialog->reject();
    });
    // Blocks until the timer callback rejects the dialog.
    frame->OnCommand(32812);
    ASSERT_FALSE(faults.isEmpty()) << "the about box was shown";
    // Drops the marker so only real faults are checked.
    faults.removeFirst();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PageLayout, AMessageBoxIsWideEnoughForItsTitle)
{
    // With the prompt installed as nullptr, messages go to real QMessageBox windows, which the
    // timer can find.
    qf::Prompt::install(nullptr); // the real boxes
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        qf::test::SaveScreenshot(box->grab().toImage(), QStringLiteral("layout-1366x768/message.png"));
        box->accept();
    });
    // Blocks until the box is accepted. A width still 0 after it means the callback never saw a
    // message box.
    qf::Prompt::instance().message(frame.get(), QStringLiteral("导出文本成功"), QStringLiteral("QuillfastTool"));
    ASSERT_GT(width, 0);
    // The title bar holds the icon and three buttons beside the title.
    EXPECT_GE(width, titleWidth + 100);
}
