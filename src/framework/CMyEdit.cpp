#include "framework/CMyEdit.h"

#include "framework/TypedCharacters.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

CMyEdit::CMyEdit(QWidget* parent) : qf::FilteredLineEdit(parent)
{
}

QString CMyEdit::PasteTooLongMessage(int limit)
{
    return QStringLiteral("复制的内容字数超过此编辑框最大字数长度%1个字符或者%2个汉字")
        .arg(limit)
        .arg(limit / 2);
}

void CMyEdit::PasteWithLimit(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const int limit = maxLength();
    if (qf::AnsiCodec::byteLength(pasted) > limit) {
        qf::Prompt::instance().message(this, PasteTooLongMessage(limit));
        return;
    }
    // The clipboard's text replaces the whole field.
    selectAll();
    if (pasted.isEmpty())
        del();
    else
        insert(pasted);
}

bool CMyEdit::PreTranslateKey(QKeyEvent* event)
{
    const bool ctrlV = (event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_V;
    if (!ctrlV && !event->matches(QKeySequence::Paste))
        return false;
    PasteWithLimit();
    return true;
}

bool CMyEdit::AcceptChar(const QString& ch)
{
    if (ch.size() == 1 && ch.at(0).unicode() == qf::kCharBackspace)
        return true;
    // Checked before the character goes in, so a Chinese character typed one
    // byte below the limit still fits.
    return qf::AnsiCodec::byteLength(text()) < maxLength();
}

QMenu* CMyEdit::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(pasteText)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteWithLimit(); });
        }
    }
    return menu;
}

void CMyEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void CMyEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        if (QGuiApplication::clipboard()->supportsSelection())
            PasteWithLimit(QClipboard::Selection);
        event->accept();
        return;
    }
    qf::FilteredLineEdit::mouseReleaseEvent(event);
}
