/*
 * Builds the bar of buttons above the pages from a fixed table, paints faces for the five shown
 * buttons at the initial update, and keeps the greyed page button in step with the page shown. A
 * page button or a page command enables every page button, greys the one it names and posts a page
 * code. The WM_PAGE_SHOWN event later enables them again and greys the button of the page that
 * came up. Mouse moves over a greyed shown button enable it again. The three choosers are made
 * together on the first request and registered once.
 */
#include "app/CQuillfastToolView.h"

#include "framework/SelfPaint.h"
#include "framework/CMyDrawSelfBtn.h"
#include "framework/ShellLink.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

// One starter shared by every bar, kept in a function-local static; SetLoaderStarter replaces it
// and OnInitialUpdate runs it when one is set.
std::function<void()>& loaderStarter()
{
    static std::function<void()> start;
    return start;
}

// One row of the button table: id becomes the object name and the key in m_buttons, x is the left
// edge in pixels, shown gives the starting visibility, and painted makes it a self-drawn button
// that OnInitialUpdate gives faces.
struct ButtonForm {
    int id;
    const char* caption;
    int x;
    bool shown;
    bool painted;
};

// Form positions are dialog units of 1.5 pixels, so 37 units apart is 55 pixels.
constexpr ButtonForm kButtons[] = {
    {1008, "批量转账", 0, true, true},   {1410, "跨行转账", 55, true, true},
    {1004, "工资发放", 111, true, true}, {1009, "通用发放", 166, true, true},
    {1086, "退出", 222, true, true},     {1005, "账户名册", 0, false, false},
    {1000, "行内批量付款", 0, false, false}, {1001, "跨行批量付款", 0, false, false},
    {1002, "行内批量收款", 0, false, false}, {1003, "跨行批量收款", 0, false, false},
    {1006, "行内代理批量付款", 0, false, false}, {1007, "跨行代理批量付款", 0, false, false},
};

// A button face: a red badge with the caption's first character above the
// caption, on the grey that the button leaves transparent. The focused face
// writes the caption in red.
QPixmap buttonFace(const QString& caption, const QSize& size, bool focused)
{
    QPixmap face(size);
    // The hover button leaves its key colour transparent.
    face.fill(qf::SelfPaint::kTransparentKey);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 26-pixel square badge centred across the face: on a 52-pixel button its left edge is 52 /
    // 2 - 13 = 13, and it runs from y 3 to 29.
    const QRectF badge(size.width() / 2.0 - 13, 3, 26, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(228, 0, 13));
    painter.drawRoundedRect(badge, 6, 6);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, caption.left(1));
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(focused ? QColor(228, 0, 13) : QColor(40, 40, 40));
    // The caption starts at y 31, two pixels below the badge, and takes the rest of the height.
    painter.drawText(QRectF(0, 31, size.width(), size.height() - 31), Qt::AlignHCenter | Qt::AlignTop, caption);
    return face;
}

} // namespace

CQuillfastToolView::CQuillfastToolView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CQuillfastToolView"));
    setFixedHeight(60);
    qf::RegisterTopViewChooserMaker(this, [this] { makeChoosers(); });
    for (const ButtonForm& form : kButtons) {
        // Exactly the painted rows become CMyDrawSelfBtn, which the static_cast in OnInitialUpdate
        // relies on.
        QPushButton* button = form.painted ? new CMyDrawSelfBtn(QString::fromUtf8(form.caption), this)
                                           : new QPushButton(QString::fromUtf8(form.caption), this);
        button->setObjectName(QString::number(form.id));
        // The exit button 1086 is 54 by 51 pixels and every other button 52 by 52, so at x 0, 55,
        // 111 and 166 the page buttons leave gaps of 3 or 4 pixels.
        button->setGeometry(form.x, 0, form.id == 1086 ? 54 : 52, form.id == 1086 ? 51 : 52);
        button->setVisible(form.shown);
        button->setFocusPolicy(Qt::TabFocus);
        // Disabled buttons swallow mouse moves; the bar watches them.
        button->setMouseTracking(true);
        // The bar filters every button's events so that its eventFilter sees their mouse moves.
        button->installEventFilter(this);
        m_buttons.insert(form.id, button);
    }
    // The hidden 1005 starts disabled, unlike the other page buttons.
    m_buttons.value(1005)->setEnabled(false);
    // Each page button passes its own id, the button to grey, and the page code it asks for.
    connect(m_buttons.value(1004), &QPushButton::clicked, this, [this] { onPageButton(1004, 104); });
    connect(m_buttons.value(1005), &QPushButton::clicked, this, [this] { onPageButton(1005, 105); });
    connect(m_buttons.value(1009), &QPushButton::clicked, this, [this] { onPageButton(1009, 124); });
    connect(m_buttons.value(1008), &QPushButton::clicked, this, [this] { onPageButton(1008, 108); });
    connect(m_buttons.value(1410), &QPushButton::clicked, this, [this] { onPageButton(1410, 113); });
    connect(m_buttons.value(1086), &QPushButton::clicked, this, [this] { onExit(); });
}

void CQuillfastToolView::SetLoaderStarter(std::function<void()> start)
{
    loaderStarter() = std::move(start);
}

void CQuillfastToolView::OnInitialUpdate()
{
    // Only the painted buttons are cast here, and each face is drawn to its button's own size, so
    // 1086 gets a 54 by 51 face.
    for (int id : {1008, 1004, 1086, 1009, 1410}) {
        auto* button = static_cast<CMyDrawSelfBtn*>(m_buttons.value(id));
        const QPixmap normal = buttonFace(button->text(), button->size(), false);
        const QPixmap focused = buttonFace(button->text(), button->size(), true);
        // The plain face goes in the first two places and the red-caption face in the last two.
        button->SetBitmaps(normal, normal, focused, focused);
        button->repaint();
    }
    // When the application has set no starter, this step is skipped.
    if (loaderStarter())
        loaderStarter()();
    setFocus();
}

void CQuillfastToolView::EnablePageButtons()
{
    for (int id : kPageButtons)
        m_buttons.value(id)->setEnabled(true);
}

// An unknown id gives a null from QMap::value and is ignored.
void CQuillfastToolView::GreyButton(int id)
{
    if (QPushButton* button = m_buttons.value(id))
        button->setEnabled(false);
}

void CQuillfastToolView::onPageButton(int id, int pageCode)
{
    // Enabling every page button first brings back the one an earlier choice greyed, before this
    // one is greyed.
    EnablePageButtons();
    GreyButton(id);
    qf::PostShowPage(pageCode);
}

bool CQuillfastToolView::OnViewPageCommand(int command)
{
    struct Command {
        int command;
        int grey;
        int wParam;
        int code;
    };
    // Each row gives a command, the button to grey, the wParam and the page code; for example,
    // 32795 greys 1005 and posts page 112 with 3.
    static constexpr Command kCommands[] = {
        {32794, 1004, 0, 104}, {32795, 1005, 3, 112}, {32793, 1005, 0, 110},
        {32796, 1005, 2, 111}, {32798, 1009, 0, 107}, {32800, 1005, 1, 109},
    };
    for (const Command& c : kCommands) {
        if (c.command == command) {
            EnablePageButtons();
            GreyButton(c.grey);
            qf::PostShowPage(c.code, c.wParam);
            return true;
        }
    }
    // No match returns false, so the caller can pass the command on.
    return false;
}

void CQuillfastToolView::OnPageShown(long long pageCode)
{
    // A button the keyboard left the focus on would stay framed over a page
    // it does not open: the bar itself keeps the focus instead.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    // Only 104, 107, 108 and 113 grey a button; any other code, such as 112, leaves every page
    // button enabled.
    EnablePageButtons();
    switch (pageCode) {
    case 104: GreyButton(1004); break;
    case 107: GreyButton(1009); break;
    case 108: GreyButton(1008); break;
    case 113: GreyButton(1410); break;
    default: break;
    }
}

bool CQuillfastToolView::event(QEvent* event)
{
    if (event->type() == WM_PAGE_SHOWN) {
        // The page code arrives in the event's lParam; a result of 0 and a return of true mark the
        // event handled, so QWidget::event never sees it.
        auto* message = static_cast<PageMessageEvent*>(event);
        OnPageShown(message->lParam());
        message->result = 0;
        return true;
    }
    return QWidget::event(event);
}

bool CQuillfastToolView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* widget = static_cast<QWidget*>(watched);
        // The position is mapped from the watched button into the bar, because each button's
        // geometry is in the bar's coordinates.
        const QPoint pos = widget->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        // A greyed button comes back as soon as the pointer passes over it.
        for (int id : {1008, 1410, 1004, 1009, 1086}) {
            QPushButton* button = m_buttons.value(id);
            if (button->geometry().contains(pos) && !button->isEnabled())
                button->setEnabled(true);
        }
    }
    // The filter never swallows an event; every event reaches its button.
    return QWidget::eventFilter(watched, event);
}

void CQuillfastToolView::contextMenuEvent(QContextMenuEvent* event)
{
    // The 编辑 popup: its commands have no handler in this program.
    auto* menu = new QMenu(QStringLiteral("编辑"), this);
    menu->setObjectName(QStringLiteral("119"));
    // Each right-click makes a new menu, which is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("剪切(&T)\tCtrl+X"))->setObjectName(QStringLiteral("57635"));
    menu->addAction(QStringLiteral("复制(&C)\tCtrl+C"))->setObjectName(QStringLiteral("57634"));
    menu->addAction(QStringLiteral("粘贴(&P)\tCtrl+V"))->setObjectName(QStringLiteral("57637"));
    menu->popup(event->globalPos());
}

void CQuillfastToolView::onExit()
{
    // The same close as the window's own: the shown page's question, then
    // the exit question, asked once.
    if (QWidget* main = qf::MainWindow())
        main->close();
}

void CQuillfastToolView::makeChoosers()
{
    // The three are made together once; every later call returns at once, so all three accessors
    // hand out the same dialogs.
    if (m_bankChooser)
        return;
    m_bankChooser = std::make_unique<CBankChooseDlg>();
    m_ownBankChooser = std::make_unique<CBankzrChooseDlg>();
    m_memberCodeChooser = std::make_unique<CVipCodeChooseDlg>();
    qf::RegisterTopViewChoosers(m_bankChooser.get(), m_ownBankChooser.get(), m_memberCodeChooser.get());
}

CBankChooseDlg& CQuillfastToolView::BankChooser()
{
    makeChoosers();
    return *m_bankChooser;
}

CBankzrChooseDlg& CQuillfastToolView::OwnBankChooser()
{
    makeChoosers();
    return *m_ownBankChooser;
}

CVipCodeChooseDlg& CQuillfastToolView::MemberCodeChooser()
{
    makeChoosers();
    return *m_memberCodeChooser;
}
