#include "framework/CMyEdit.h"

#include "framework/TypedCharacters.h"
#include "platform/AnsiCodec.h"

#include <QGuiApplication>

CMyEdit::CMyEdit(QWidget* parent) : qf::FilteredLineEdit(parent)
{
}

void CMyEdit::Paste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    // It becomes the whole value: no blank or line end around it belongs.
    const QString pasted = PastedText(QGuiApplication::clipboard()->text(mode), true, true);
    if (RefusePaste(qf::AnsiCodec::byteLength(pasted)) || RefusePastedText(pasted))
        return;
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
    // byte below the limit still fits; a selection makes way for it.
    QString rest = text();
    if (hasSelectedText())
        rest.remove(selectionStart(), selectedText().size());
    return qf::AnsiCodec::byteLength(rest) < maxLength();
}
