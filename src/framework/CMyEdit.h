#pragma once

#include "framework/FilteredLineEdit.h"

// An edit whose length limit (the page's setMaxLength) counts GBK bytes, so a
// Chinese character counts two. Typing stops once the text holds the limit;
// a paste, by keyboard, context menu or middle click alike, either replaces
// the whole text with the clipboard's or, when that is longer than the
// limit, shows a message and changes nothing. Text the program sets is kept
// whole, however long.
class CMyEdit : public qf::FilteredLineEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr);

    // The paste rule, with the text of the given clipboard.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard) override;

protected:
    bool AcceptChar(const QString& ch) override;
};
