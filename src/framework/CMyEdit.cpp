#include "framework/CMyEdit.h"

#include "framework/TypedCharacters.h"
#include "platform/AnsiCodec.h"
#include "platform/Prompt.h"

#include <QGuiApplication>

CMyEdit::CMyEdit(QWidget* parent) : qf::FilteredLineEdit(parent)
{
}

QString CMyEdit::PasteTooLongMessage(int limit)
{
    return QStringLiteral("复制的内容字数超过此编辑框最大字数长度%1个字符或者%2个汉字")
        .arg(limit)
        .arg(limit / 2);
}

void CMyEdit::Paste(QClipboard::Mode mode)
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

bool CMyEdit::AcceptChar(const QString& ch)
{
    if (ch.size() == 1 && ch.at(0).unicode() == qf::kCharBackspace)
        return true;
    // Checked before the character goes in, so a Chinese character typed one
    // byte below the limit still fits.
    return qf::AnsiCodec::byteLength(text()) < maxLength();
}
